#include "script/GlobalFunctions.h"

#include "core/Core.h"
#include "core/ILog.h"
#include "script/ScriptAdapter.h"
#include "script/ScriptCall.h"
#include "script/ScriptModule.h"

using namespace AngelScript;

namespace vorel {

void scriptPrint(asIScriptGeneric* generic)
{
    logger->log(stringArgument(generic, 0));
}

void scriptExit(asIScriptGeneric*)
{
    core->stop();
}

void scriptYield(asIScriptGeneric* generic)
{
    returnValue(generic, scriptModule->yield());
}

void scriptP(asIScriptGeneric* generic)
{
    // A handle argument comes with a reference for the called function.
    asIScriptFunction* function = handleArgument<asIScriptFunction>(generic, 0);
    scriptModule->launchPScript(function);
    if (function)
        function->Release();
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

} // namespace vorel
