#pragma once
// Registers the script interface on an engine and records every declaration,
// in order, as "kind<TAB>owner<TAB>declaration" (the compiler prints them).

#include <angelscript.h>

#include <string>
#include <vector>

namespace vorel {

class ScriptRegistrar {
public:
    explicit ScriptRegistrar(AngelScript::asIScriptEngine* engine);

    void function(const char* declaration, AngelScript::asGENFUNC_t adapter);
    void funcdef(const char* declaration);

    const std::vector<std::string>& declarations() const { return recorded; }

private:
    void record(const char* kind, const std::string& owner, const std::string& declaration);

    AngelScript::asIScriptEngine* engine;
    std::vector<std::string> recorded;
};

} // namespace vorel
