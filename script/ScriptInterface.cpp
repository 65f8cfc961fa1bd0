#include "script/ScriptInterface.h"

#include "script/GlobalFunctions.h"
#include "script/ScriptTypes.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scriptstdstring.h>

using namespace AngelScript;

namespace vorel {

void setUpScriptEngine(asIScriptEngine* engine)
{
    engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 1);
    engine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, 0);
    // get_ and set_ methods are property accessors without the property keyword.
    engine->SetEngineProperty(asEP_PROPERTY_ACCESSOR_MODE, 2);
    RegisterScriptArray(engine, true);
    RegisterStdString(engine);
}

void registerScriptInterface(ScriptRegistrar& r)
{
    r.function("void print(const string &in)", scriptPrint);
    r.function("void exit()", scriptExit);

    r.enumType("Align");
    r.enumValue("Align", "LEFT", 0);
    r.enumValue("Align", "RIGHT", 1);
    r.enumValue("Align", "BOTTOM", 3);
    r.enumValue("Align", "TOP", 2);
    r.enumValue("Align", "CENTER", 4);

    r.function("float yield()", scriptYield);
    r.funcdef("void VOIDFUNCTION()");
    r.funcdef("bool BOOLFUNCTION()");
    r.function("void p(VOIDFUNCTION@ function)", scriptP);
    r.function("void p(BOOLFUNCTION@ function)", scriptP);

    registerPolygonType(r);
    registerTintPointType(r);
    registerStaticSpriteType(r);
    registerAnimatedSpriteType(r);
    registerNodeType(r);
    registerTextType(r);
    registerSoundType(r);
    registerStateType(r);

    r.function("void setScript(const string& in)", scriptSetScript);

    r.function("int getNrPScripts()", scriptGetNrPScripts);
    r.function("void logCallStack()", scriptLogCallStack);
}

} // namespace vorel
