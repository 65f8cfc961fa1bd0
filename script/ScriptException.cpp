/*
 * Sets an exception on the active script context; outside a script call it does nothing.
 */
#include "script/ScriptException.h"

#include <angelscript.h>

void raiseScriptException(const char* text)
{
    if (AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext())
        context->SetException(text);
}
