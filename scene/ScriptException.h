#pragma once
// Script exceptions raised by engine code that runs inside a script call (a
// null handle, for instance). The script host installs the handler that sets
// the exception on the active script context; without one nothing happens.

#include <string>

namespace vorel {

using ScriptExceptionHandler = void (*)(const std::string& message);

void setScriptExceptionHandler(ScriptExceptionHandler handler);
void raiseScriptException(const std::string& message);

} // namespace vorel
