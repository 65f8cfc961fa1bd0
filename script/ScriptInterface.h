#pragma once
// The script interface of the engine: the engine settings and add-ons every
// script engine of the engine starts with, and the one registration run.

#include "script/ScriptRegistrar.h"

#include <angelscript.h>

namespace vorel {

// Line cues off, automatic garbage collection off, get_ and set_ methods as
// property accessors, the array add-on as the default array type, and the
// string add-on.
void setUpScriptEngine(AngelScript::asIScriptEngine* engine);

// Registers every declaration of the script interface, in interface order.
void registerScriptInterface(ScriptRegistrar& registrar);

} // namespace vorel
