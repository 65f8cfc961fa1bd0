/*
 * Each registration method passes its declaration to the engine, using the generic calling
 * convention for functions, and then records a tab-separated line of prefixed kind, owner and
 * detail, building the list that declarations() returns in call order.
 */
#include "script/ScriptRegistrar.h"

using namespace AngelScript;

namespace vorel {

namespace {

std::string flagsText(asDWORD flags)
{
    std::string text;
    // Only these two flags are named. For example, asOBJ_REF | asOBJ_NOHANDLE gives "asOBJ_REF |
    // asOBJ_NOHANDLE", and other bits add nothing.
    for (auto [flag, name] : {std::pair{asOBJ_REF, "asOBJ_REF"}, std::pair{asOBJ_NOHANDLE, "asOBJ_NOHANDLE"}}) {
        if (flags & flag)
            text += (text.empty() ? "" : " | ") + std::string(name);
    }
    return text;
}

const char* behaviourName(asEBehaviours behaviour)
{
    // Every behaviour other than these three is printed as "behaviour".
    switch (behaviour) {
    case asBEHAVE_FACTORY:
        return "factory";
    case asBEHAVE_ADDREF:
        return "addref";
    case asBEHAVE_RELEASE:
        return "release";
    default:
        return "behaviour";
    }
}

} // namespace

ScriptRegistrar::ScriptRegistrar(asIScriptEngine* engine, std::string kindPrefix)
    : engine(engine), kindPrefix(std::move(kindPrefix))
{
}

void ScriptRegistrar::function(const char* declaration, asGENFUNC_t adapter)
{
    // With the generic convention the adapter reads its arguments and writes its result through
    // asIScriptGeneric.
    engine->RegisterGlobalFunction(declaration, asFUNCTION(adapter), asCALL_GENERIC);
    record("function", "", declaration);
}

void ScriptRegistrar::funcdef(const char* declaration)
{
    engine->RegisterFuncdef(declaration);
    record("funcdef", "", declaration);
}

void ScriptRegistrar::objectType(const char* name, asDWORD flags)
{
    engine->RegisterObjectType(name, 0, flags);
    record("type", name, flagsText(flags));
}

void ScriptRegistrar::behaviour(const char* type, asEBehaviours behaviour, const char* declaration,
                                asGENFUNC_t adapter)
{
    engine->RegisterObjectBehaviour(type, behaviour, declaration, asFUNCTION(adapter), asCALL_GENERIC);
    record("behaviour", type, std::string(behaviourName(behaviour)) + ": " + declaration);
}

void ScriptRegistrar::method(const char* type, const char* declaration, asGENFUNC_t adapter)
{
    engine->RegisterObjectMethod(type, declaration, asFUNCTION(adapter), asCALL_GENERIC);
    record("method", type, declaration);
}

void ScriptRegistrar::enumType(const char* name)
{
    engine->RegisterEnum(name);
    record("enum", name, "");
}

void ScriptRegistrar::enumValue(const char* enumName, const char* valueName, int value)
{
    engine->RegisterEnumValue(enumName, valueName, value);
    record("enumvalue", enumName, std::string(valueName) + " = " + std::to_string(value));
}

void ScriptRegistrar::record(const char* kind, const std::string& owner, const std::string& declaration)
{
    // For example, method("Node", "void f()") with the prefix "ext_" records
    // "ext_method\tNode\tvoid f()"; global functions and funcdefs have an empty owner.
    recorded.push_back(kindPrefix + kind + "\t" + owner + "\t" + declaration);
}

} // namespace vorel
