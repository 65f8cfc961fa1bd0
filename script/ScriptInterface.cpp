#include "script/ScriptInterface.h"

#include "script/GlobalFunctions.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scriptstdstring.h>

using namespace AngelScript;

namespace vorel {

void setUpScriptEngine(asIScriptEngine* engine)
{
    engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 1);
    engine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, 0);
    RegisterScriptArray(engine, true);
    RegisterStdString(engine);
}

void registerScriptInterface(ScriptRegistrar& r)
{
    r.function("void print(const string &in)", scriptPrint);
    r.function("void exit()", scriptExit);

    r.function("float yield()", scriptYield);
    r.funcdef("void VOIDFUNCTION()");
    r.funcdef("bool BOOLFUNCTION()");
    r.function("void p(VOIDFUNCTION@ function)", scriptP);
    r.function("void p(BOOLFUNCTION@ function)", scriptP);

    r.function("void setScript(const string& in)", scriptSetScript);

    r.function("int getNrPScripts()", scriptGetNrPScripts);
    r.function("void logCallStack()", scriptLogCallStack);
}

} // namespace vorel
