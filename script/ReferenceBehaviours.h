#pragma once
// The addref and release behaviours of every script handle type: they change
// the engine object's own count, so scripts and engine share one count.

#include "script/ScriptRegistrar.h"

#include <angelscript.h>

namespace vorel {

void scriptAddRef(AngelScript::asIScriptGeneric* generic);
void scriptRelease(AngelScript::asIScriptGeneric* generic);

// Registers both behaviours, addref first, on the type.
void registerReferenceBehaviours(ScriptRegistrar& r, const char* type);

} // namespace vorel
