#pragma once
// Writes the script engine's messages (compile, load and registration
// problems) to the log.

#include <angelscript.h>

void scriptMessageCallback(const AngelScript::asSMessageInfo* message, void* parameter);
