#include "script/ScriptRegistrar.h"

using namespace AngelScript;

namespace vorel {

ScriptRegistrar::ScriptRegistrar(asIScriptEngine* engine) : engine(engine) {}

void ScriptRegistrar::function(const char* declaration, asGENFUNC_t adapter)
{
    engine->RegisterGlobalFunction(declaration, asFUNCTION(adapter), asCALL_GENERIC);
    record("function", "", declaration);
}

void ScriptRegistrar::funcdef(const char* declaration)
{
    engine->RegisterFuncdef(declaration);
    record("funcdef", "", declaration);
}

void ScriptRegistrar::record(const char* kind, const std::string& owner, const std::string& declaration)
{
    recorded.push_back(std::string(kind) + "\t" + owner + "\t" + declaration);
}

} // namespace vorel
