#pragma once
// Registers the script interface on an engine and records every declaration,
// in order, as "kind<TAB>owner<TAB>declaration" (the compiler prints them).
// An extension's registrar puts its prefix before every kind.

#include <angelscript.h>

#include <string>
#include <vector>

namespace vorel {

class ScriptRegistrar {
public:
    explicit ScriptRegistrar(AngelScript::asIScriptEngine* engine, std::string kindPrefix = "");

    void function(const char* declaration, AngelScript::asGENFUNC_t adapter);
    void funcdef(const char* declaration);
    // Size 0: the script engine never allocates or copies these objects.
    void objectType(const char* name, AngelScript::asDWORD flags);
    // Factory, addref or release.
    void behaviour(const char* type, AngelScript::asEBehaviours behaviour, const char* declaration,
                   AngelScript::asGENFUNC_t adapter);
    void method(const char* type, const char* declaration, AngelScript::asGENFUNC_t adapter);
    void enumType(const char* name);
    void enumValue(const char* enumName, const char* valueName, int value);

    const std::vector<std::string>& declarations() const { return recorded; }

private:
    void record(const char* kind, const std::string& owner, const std::string& declaration);

    AngelScript::asIScriptEngine* engine;
    std::string kindPrefix;
    std::vector<std::string> recorded;
};

} // namespace vorel
