/*
 * Script functions for the game state: keyed int, float, bool and string values, the inventory,
 * saving and loading, and text lookups. Each function reads the key or item name from argument 0
 * and calls the State object held by scriptModule, so every script call reads and changes the same
 * state. Results go back through returnValue, or through returnString for strings returned by
 * value. getInventory builds a new script array of strings from the inventory.
 */
#include "data/IFileSystem.h"
#include "data/SaveDescription.h"
#include "data/Texts.h"
#include "script/GlobalFunctions.h"
#include "script/ScriptAdapter.h"
#include "script/ScriptModule.h"

#include <angelscript/scriptarray.h>

using namespace AngelScript;

namespace vorel {

namespace {

State& gameState()
{
    // The state is looked up on every call rather than cached, so it always follows the current
    // scriptModule.
    return scriptModule->state;
}

const std::string& key(asIScriptGeneric* generic)
{
    // The result refers to the script's own string and is valid only during the call.
    return stringArgument(generic, 0);
}

} // namespace

void scriptSetInt(asIScriptGeneric* generic)
{
    // The int arrives as an unsigned 32-bit word, and the cast turns it back into the signed
    // value, so 0xFFFFFFFF becomes -1.
    gameState().setInt(key(generic), static_cast<std::int32_t>(generic->GetArgDWord(1)));
}

void scriptSetFloat(asIScriptGeneric* generic)
{
    gameState().setFloat(key(generic), generic->GetArgFloat(1));
}

void scriptSetBool(asIScriptGeneric* generic)
{
    gameState().setBool(key(generic), generic->GetArgByte(1) != 0);
}

void scriptSetString(asIScriptGeneric* generic)
{
    gameState().setString(key(generic), stringArgument(generic, 1));
}

void scriptGetString(asIScriptGeneric* generic)
{
    // The script declares getString as returning by value, so returnString constructs a copy in
    // the return location.
    returnString(generic, gameState().getString(key(generic)));
}

void scriptGetInt(asIScriptGeneric* generic)
{
    returnValue(generic, gameState().getInt(key(generic)));
}

void scriptGetFloat(asIScriptGeneric* generic)
{
    returnValue(generic, gameState().getFloat(key(generic)));
}

void scriptGetBool(asIScriptGeneric* generic)
{
    returnValue(generic, gameState().getBool(key(generic)));
}

void scriptIsBoolSet(asIScriptGeneric* generic)
{
    returnValue(generic, gameState().isBoolSet(key(generic)));
}

void scriptIsStringSet(asIScriptGeneric* generic)
{
    returnValue(generic, gameState().isStringSet(key(generic)));
}

void scriptIsFloatSet(asIScriptGeneric* generic)
{
    returnValue(generic, gameState().isFloatSet(key(generic)));
}

void scriptIsIntSet(asIScriptGeneric* generic)
{
    returnValue(generic, gameState().isIntSet(key(generic)));
}

void scriptSave(asIScriptGeneric* generic)
{
    // Saving goes through the file system with the whole state, while loading is done by State
    // itself; both take the name from argument 0.
    fileSystem->saveState(stringArgument(generic, 0), gameState());
}

void scriptLoad(asIScriptGeneric* generic)
{
    gameState().load(stringArgument(generic, 0));
}

void scriptClearState(asIScriptGeneric*)
{
    // There are no arguments and no result, so the generic call is not read.
    gameState().clearState();
}

void scriptIsInInventory(asIScriptGeneric* generic)
{
    returnValue(generic, gameState().isInInventory(stringArgument(generic, 0)));
}

void scriptAddToInventory(asIScriptGeneric* generic)
{
    // The bool returned by State for add, remove and replace is passed on to the script unchanged.
    returnValue(generic, gameState().addToInventory(stringArgument(generic, 0)));
}

void scriptRemoveFromInventory(asIScriptGeneric* generic)
{
    returnValue(generic, gameState().removeFromInventory(stringArgument(generic, 0)));
}

void scriptReplaceInInventory(asIScriptGeneric* generic)
{
    returnValue(generic, gameState().replaceInInventory(stringArgument(generic, 0), stringArgument(generic, 1)));
}

void scriptGetInventory(asIScriptGeneric* generic)
{
    // The array is created empty, with the string array type that the module stored.
    CScriptArray* items = CScriptArray::Create(scriptModule->stringArrayType);
    asIScriptContext* context = asGetActiveContext();
    // If creating the array raised a script exception, the array is released and a null handle is
    // returned, so the script ends with that exception instead of receiving an array.
    if (context && context->GetState() == asEXECUTION_EXCEPTION) {
        if (items)
            items->Release();
        items = nullptr;
    } else if (items) {
        // InsertLast takes a non-const pointer, which is the reason for the cast; the array keeps
        // its own copy of each item, and the inventory is not changed.
        for (const std::string& item : gameState().inventory)
            items->InsertLast(const_cast<std::string*>(&item));
    }
    // The reference that Create gave the array passes to the script engine with the handle.
    returnValue(generic, items);
}

void scriptLoadTexts(asIScriptGeneric* generic)
{
    // The lambda captures the call so that loadDocument can run it; an invalid_argument thrown by
    // Texts::load becomes a script exception.
    loadDocument([generic] { Texts::load(stringArgument(generic, 0), stringArgument(generic, 1)); });
}

void scriptGetText(asIScriptGeneric* generic)
{
    // The script declares a const string& result, so the address of the stored text is returned,
    // and that text must outlive the call.
    returnValue(generic, &Texts::getText(stringArgument(generic, 0)));
}

void scriptPeekSave(asIScriptGeneric* generic)
{
    returnString(generic, describeSave(stringArgument(generic, 0)));
}

} // namespace vorel
