/*
 * Turns each script engine message into one log entry: section, row and column, a kind of ERR,
 * WARNING or INFO, then the message text on a line of its own.
 */
#include "script/ScriptMessageCallback.h"

#include "core/ILog.h"

#include <string>

using namespace AngelScript;

void scriptMessageCallback(const asSMessageInfo* message, void*)
{
    const char* kind = "ERR ";
    if (message->type == asMSGTYPE_WARNING)
        kind = "WARNING";
    else if (message->type == asMSGTYPE_INFORMATION)
        kind = "INFO";
    // A message with no section logs an empty name before "(row", so a registration message still
    // gets a line.
    logger->log(std::string(message->section ? message->section : "") + " (row " + std::to_string(message->row)
                + ", column " + std::to_string(message->col) + ") : " + kind + "\n" + message->message + "\n");
}
