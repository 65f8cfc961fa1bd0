#pragma once
// Reading arguments and writing results in the generic calling convention.
// The script stack is aligned to 4 bytes only: pointer arguments are copied out.

#include "script/ScriptException.h"

#include <angelscript.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace vorel {

template <typename T>
T* handleArgument(AngelScript::asIScriptGeneric* generic, AngelScript::asUINT index)
{
    T* handle;
    std::memcpy(&handle, generic->GetAddressOfArg(index), sizeof handle);
    return handle;
}

// A string passed by reference or by value: for a value the argument's
// location is the string itself, so the object pointer is asked for.
inline const std::string& stringArgument(AngelScript::asIScriptGeneric* generic, AngelScript::asUINT index)
{
    return *static_cast<const std::string*>(generic->GetArgObject(index));
}

template <typename T>
void returnValue(AngelScript::asIScriptGeneric* generic, T value)
{
    if (void* location = generic->GetAddressOfReturnLocation())
        std::memcpy(location, &value, sizeof value);
}

// A handle argument with the reference the script engine passed along with it:
// the adapter owns that reference and gives it back when the call ends.
template <typename T>
class PassedHandle {
public:
    PassedHandle(AngelScript::asIScriptGeneric* generic, AngelScript::asUINT index)
        : handle(handleArgument<T>(generic, index))
    {
    }
    PassedHandle(const PassedHandle&) = delete;
    PassedHandle& operator=(const PassedHandle&) = delete;
    ~PassedHandle()
    {
        if constexpr (requires(T* object) { object->Release(); }) {
            if (handle)
                handle->Release();
        } else {
            if (handle)
                handle->release();
        }
    }

    T* get() const { return handle; }
    T* operator->() const { return handle; }
    explicit operator bool() const { return handle != nullptr; }

private:
    T* handle;
};

// Returns a handle, adding the reference the script engine takes over.
template <typename T>
void returnHandle(AngelScript::asIScriptGeneric* generic, T* object)
{
    if (void* location = generic->GetAddressOfReturnLocation()) {
        if (object)
            object->addRef();
        std::memcpy(location, &object, sizeof object);
    }
}

// Returns a string by value: a copy constructed in the return location.
inline void returnString(AngelScript::asIScriptGeneric* generic, const std::string& value)
{
    if (void* location = generic->GetAddressOfReturnLocation())
        new (location) std::string(value);
}

// Runs a load of an archive document; a malformed document ends the script's
// call with the reader's error instead of leaving the engine.
template <typename Load>
void loadDocument(Load load)
{
    try {
        load();
    } catch (const std::invalid_argument& error) {
        ::raiseScriptException(error.what());
    }
}

} // namespace vorel
