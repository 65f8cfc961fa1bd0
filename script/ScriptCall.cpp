/*
 * Runs prepared script contexts while keeping the module and context on a global stack, and
 * formats script exceptions and call stacks for the log. callStack walks the context's levels from
 * the innermost outward and, after an exception, takes the exception's location for the innermost
 * level. callStackLines and reportUnloadException render those levels in two different layouts.
 */
#include "script/ScriptCall.h"

#include "core/ILog.h"

using namespace AngelScript;

std::vector<ScriptCall> scriptCallStack;

namespace {

std::string text(const char* value)
{
    // The engine can return null for a section name or a string, and building a std::string from a
    // null pointer is undefined, so null becomes an empty string.
    return value ? value : "";
}

struct Location {
    int line = 0;
    int column = 0;
    std::string section;
};

Location exceptionLocation(asIScriptContext* context)
{
    Location location;
    const char* section = nullptr;
    // The line is the return value, while the column and the section come back through the out
    // parameters.
    location.line = context->GetExceptionLineNumber(&location.column, &section);
    location.section = text(section);
    return location;
}

struct Level {
    Location at;
    const asIScriptFunction* function;
};

// The context's call stack, innermost first. After an exception raised by a
// registered function the engine places the innermost level on the statement
// after the call, so that level takes the exception's own location.
std::vector<Level> callStack(asIScriptContext* context, bool afterException)
{
    std::vector<Level> levels;
    for (asUINT level = 0; level < context->GetCallstackSize(); ++level) {
        Location at;
        // The exception location is used only when the exception came from the innermost function
        // itself, that is, when the exception function equals the function at level 0.
        if (level == 0 && afterException && context->GetExceptionFunction() == context->GetFunction(0)) {
            at = exceptionLocation(context);
        } else {
            const char* section = nullptr;
            at.line = context->GetLineNumber(level, &at.column, &section);
            at.section = text(section);
        }
        levels.push_back({at, context->GetFunction(level)});
    }
    return levels;
}

// One line per level: tab, section, arrow, declaration, line and column.
std::string callStackLines(asIScriptContext* context, bool afterException)
{
    std::string lines;
    for (const Level& level : callStack(context, afterException)) {
        lines += "\t" + level.at.section + " -> "
            + text(level.function ? level.function->GetDeclaration(true, false, true) : nullptr) + " (line "
            + std::to_string(level.at.line) + ", column " + std::to_string(level.at.column) + ")\n";
    }
    return lines;
}

} // namespace

int executeScriptCall(asIScriptContext* context, asIScriptModule* module)
{
    // The record is pushed before Execute, so registered functions called during the run see this
    // call as the innermost one; nested calls stack up in the same way.
    scriptCallStack.push_back({module, context});
    const int result = context->Execute();
    scriptCallStack.pop_back();
    return result;
}

void reportScriptException(asIScriptContext* context)
{
    const Location at = exceptionLocation(context);
    logger->log("In section \"" + at.section + "\" at line " + std::to_string(at.line)
                + ". The following exception occurred:\n" + text(context->GetExceptionString()) + "\n"
                + callStackLines(context, true));
}

void reportUnloadException(asIScriptContext* context)
{
    const Location at = exceptionLocation(context);
    std::string report = "In section \"" + at.section + "\" at line " + std::to_string(at.line)
        + ". The following exception occurred: " + text(context->GetExceptionString()) + "\n";
    for (const Level& level : callStack(context, true)) {
        report += text(level.function ? level.function->GetName() : nullptr) + "(line " + std::to_string(level.at.line)
            + ", column " + std::to_string(level.at.column) + ", section " + level.at.section + ")\n";
    }
    logger->log(report);
}

void logScriptCallStack()
{
    // With afterException false, every level reports its current line, because the active context
    // is still running.
    logger->log("Current call stack:\n" + callStackLines(asGetActiveContext(), false));
}
