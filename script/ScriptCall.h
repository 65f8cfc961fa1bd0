#pragma once
// The record of one script call in progress, the global stack of them, and the
// one way the engine runs script code and reports script exceptions.

#include <angelscript.h>

#include <string>
#include <vector>

struct ScriptCall {
    AngelScript::asIScriptModule* module;
    AngelScript::asIScriptContext* context;
};

// The calls in progress, innermost last. Main thread only.
extern std::vector<ScriptCall> scriptCallStack;

// Pushes {module, context}, executes the prepared context, pops the record and
// returns Execute's result.
int executeScriptCall(AngelScript::asIScriptContext* context, AngelScript::asIScriptModule* module);

// Logs the exception that ended the context's last execution with its call stack.
void reportScriptException(AngelScript::asIScriptContext* context);
// The same for onUnload(), in the shorter form that names bare functions.
void reportUnloadException(AngelScript::asIScriptContext* context);
// Logs the call stack of the active context.
void logScriptCallStack();
