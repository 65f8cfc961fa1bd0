/*
 * Stores a single handler pointer; raising a script exception forwards the message to it, or does
 * nothing while none is set.
 */
#include "scene/ScriptException.h"

namespace vorel {

namespace {
ScriptExceptionHandler scriptExceptionHandler = nullptr;
}

void setScriptExceptionHandler(ScriptExceptionHandler handler)
{
    scriptExceptionHandler = handler;
}

void raiseScriptException(const std::string& message)
{
    if (scriptExceptionHandler)
        scriptExceptionHandler(message);
}

} // namespace vorel
