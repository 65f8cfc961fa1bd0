#pragma once
// Reading arguments and writing results in the generic calling convention.
// The script stack is aligned to 4 bytes only: pointer arguments are copied out.

#include <angelscript.h>

#include <cstring>
#include <string>

namespace vorel {

template <typename T>
T* handleArgument(AngelScript::asIScriptGeneric* generic, AngelScript::asUINT index)
{
    T* handle;
    std::memcpy(&handle, generic->GetAddressOfArg(index), sizeof handle);
    return handle;
}

inline const std::string& stringArgument(AngelScript::asIScriptGeneric* generic, AngelScript::asUINT index)
{
    return *handleArgument<const std::string>(generic, index);
}

template <typename T>
void returnValue(AngelScript::asIScriptGeneric* generic, T value)
{
    if (void* location = generic->GetAddressOfReturnLocation())
        std::memcpy(location, &value, sizeof value);
}

} // namespace vorel
