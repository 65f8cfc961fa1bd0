#pragma once
// Raises a script exception on the script that called into the engine; the
// call ends with it and the script host reports it.

void raiseScriptException(const char* text);
