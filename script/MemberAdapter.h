#pragma once
// Generic adapters that bind a member function or a data member of an engine
// object to a script method: the object is the generic call's object, the
// arguments are read in declaration order and the result is stored as the
// script engine expects it. One instantiation serves every script type whose
// object derives from the member's class by single inheritance.

#include "script/ScriptAdapter.h"

#include <angelscript.h>

#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vorel {

template <typename T>
T* objectOf(AngelScript::asIScriptGeneric* generic)
{
    return static_cast<T*>(generic->GetObject());
}

// A float, int, bool or enum argument, or a string (by value or by reference).
template <typename T>
decltype(auto) argument(AngelScript::asIScriptGeneric* generic, AngelScript::asUINT index)
{
    using Value = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<Value, std::string>) {
        return stringArgument(generic, index);
    } else {
        Value value;
        std::memcpy(&value, generic->GetAddressOfArg(index), sizeof value);
        return value;
    }
}

// A string by value is constructed in the return location; a reference to a
// string that outlives the call is returned as its address.
template <typename R>
void storeResult(AngelScript::asIScriptGeneric* generic, R&& result)
{
    using Value = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<Value, std::string> && std::is_lvalue_reference_v<R>) {
        returnValue(generic, &result);
    } else if constexpr (std::is_same_v<Value, std::string>) {
        returnString(generic, result);
    } else {
        returnValue(generic, result);
    }
}

template <typename M>
struct MemberFunction;

template <typename C, typename R, typename... A>
struct MemberFunction<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Arguments = std::tuple<A...>;
};

template <typename C, typename R, typename... A>
struct MemberFunction<R (C::*)(A...) const> : MemberFunction<R (C::*)(A...)> {};

// Calls the member function on the call's object.
template <auto Member>
void methodAdapter(AngelScript::asIScriptGeneric* generic)
{
    using Function = MemberFunction<decltype(Member)>;
    auto* object = objectOf<typename Function::Class>(generic);
    auto call = [&]<std::size_t... I>(std::index_sequence<I...>) -> decltype(auto) {
        return (object->*Member)(argument<std::tuple_element_t<I, typename Function::Arguments>>(generic, I)...);
    };
    constexpr auto indices = std::make_index_sequence<std::tuple_size_v<typename Function::Arguments>>{};
    if constexpr (std::is_void_v<typename Function::Result>)
        call(indices);
    else
        storeResult<typename Function::Result>(generic, call(indices));
}

// Reads the data member reached through the path of member pointers.
template <typename T, auto... Path>
void fieldGetter(AngelScript::asIScriptGeneric* generic)
{
    T& object = *objectOf<T>(generic);
    returnValue(generic, (object .* ... .* Path));
}

// Stores argument 0 in the data member reached through the path; the call
// sets no result.
template <typename T, auto... Path>
void fieldSetter(AngelScript::asIScriptGeneric* generic)
{
    T& object = *objectOf<T>(generic);
    auto& field = (object .* ... .* Path);
    field = argument<std::remove_reference_t<decltype(field)>>(generic, 0);
}

} // namespace vorel
