/*
 * Host and window adapters: each reads its arguments from the generic call record, forwards them
 * to a process-wide service (logger, core, script module or renderer) and hands any result back
 * with returnValue. Boolean arguments arrive as a single byte and count as true when non-zero. The
 * platform number lives only in this file and is stored as the script gives it.
 */
#include "script/GlobalFunctions.h"

#include "core/Core.h"
#include "core/ILog.h"
#include "render/IRenderer.h"
#include "script/ScriptAdapter.h"
#include "script/ScriptCall.h"
#include "script/ScriptModule.h"

#include <cstdint>

using namespace AngelScript;

namespace vorel {

namespace {

// Process-wide; any value a script stores is kept as it is.
std::int32_t currentPlatform = 0;

} // namespace

void scriptPrint(asIScriptGeneric* generic)
{
    // Argument 0 is the text; it goes to the logger unchanged.
    logger->log(stringArgument(generic, 0));
}

void scriptExit(asIScriptGeneric*)
{
    core->stop();
}

void scriptYield(asIScriptGeneric* generic)
{
    // The value the script module's yield gives back becomes the script's return value.
    returnValue(generic, scriptModule->yield());
}

void scriptP(asIScriptGeneric* generic)
{
    // Argument 0 is a script function handle; the module launches that function as a parallel
    // script.
    const PassedHandle<asIScriptFunction> function(generic, 0);
    scriptModule->launchPScript(function.get());
}

void scriptSetScript(asIScriptGeneric* generic)
{
    scriptModule->setScript(stringArgument(generic, 0));
}

void scriptGetNrPScripts(asIScriptGeneric* generic)
{
    returnValue(generic, scriptModule->getNrPScripts());
}

void scriptLogCallStack(asIScriptGeneric*)
{
    logScriptCallStack();
}

void scriptSetFullscreen(asIScriptGeneric* generic)
{
    // A bool argument arrives as one byte, so any non-zero byte turns full screen on.
    renderer->setFullscreen(generic->GetArgByte(0) != 0);
}

void scriptIsFullscreen(asIScriptGeneric* generic)
{
    returnValue(generic, renderer->isFullscreen());
}

void scriptSetCursorVisible(asIScriptGeneric* generic)
{
    renderer->setCursorVisible(generic->GetArgByte(0) != 0);
}

void scriptIsCursorVisible(asIScriptGeneric* generic)
{
    returnValue(generic, renderer->isCursorVisible());
}

void scriptGetMouseX(asIScriptGeneric* generic)
{
    returnValue(generic, renderer->getMouseX());
}

void scriptGetMouseY(asIScriptGeneric* generic)
{
    returnValue(generic, renderer->getMouseY());
}

void scriptIsDebug(asIScriptGeneric* generic)
{
    returnValue(generic, core->debug);
}

void scriptSetDebug(asIScriptGeneric* generic)
{
    // Writes the core's shared debug flag directly, so scriptIsDebug sees the change at once.
    core->debug = generic->GetArgByte(0) != 0;
}

void scriptSetPlatform(asIScriptGeneric* generic)
{
    // The DWord is reinterpreted as signed, so a script value of -1 reads back as -1 and not as a
    // large unsigned number.
    currentPlatform = static_cast<std::int32_t>(generic->GetArgDWord(0));
}

void scriptGetPlatform(asIScriptGeneric* generic)
{
    returnValue(generic, currentPlatform);
}

void scriptIsWhiteListed(asIScriptGeneric* generic)
{
    returnValue(generic, scriptModule->whiteListed);
}

} // namespace vorel
