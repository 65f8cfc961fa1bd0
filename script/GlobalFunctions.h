#pragma once
// Adapters of the script interface's global functions.

#include <angelscript.h>

namespace vorel {

void scriptPrint(AngelScript::asIScriptGeneric* generic);
void scriptExit(AngelScript::asIScriptGeneric* generic);
void scriptYield(AngelScript::asIScriptGeneric* generic);
void scriptP(AngelScript::asIScriptGeneric* generic);
void scriptSetScript(AngelScript::asIScriptGeneric* generic);
void scriptGetNrPScripts(AngelScript::asIScriptGeneric* generic);
void scriptLogCallStack(AngelScript::asIScriptGeneric* generic);

} // namespace vorel
