/*
 * Exposes a State to scripts as typed getters and setters keyed by string. It also adds two global
 * functions bound to the global fileSystem: getSettings hands out the settings State that the file
 * system holds, and saveSettings asks the file system to save the settings.
 */
#include "script/ScriptTypes.h"

#include "data/IFileSystem.h"
#include "data/State.h"
#include "script/MemberAdapter.h"

using namespace AngelScript;

namespace vorel {

namespace {

void scriptGetSettings(asIScriptGeneric* generic)
{
    // Returns the address of the State inside fileSystem, so script edits change that object
    // directly and take no reference count.
    State* settings = &fileSystem->getSettings();
    returnValue(generic, settings);
}

void scriptSaveSettings(asIScriptGeneric*)
{
    fileSystem->saveSettings();
}

} // namespace

// Scripts reach a State only by the reference getSettings returns.
void registerStateType(ScriptRegistrar& r)
{
    const char* type = "State";
    // asOBJ_NOHANDLE lets the type be registered without factory or reference-counting behaviours.
    r.objectType(type, asOBJ_REF | asOBJ_NOHANDLE);
    r.method(type, "int getInt(const string& in)", methodAdapter<&State::getInt>);
    r.method(type, "void setInt(const string& in, int i)", methodAdapter<&State::setInt>);
    r.method(type, "float getFloat(const string& in)", methodAdapter<&State::getFloat>);
    r.method(type, "void setFloat(const string& in, float f)", methodAdapter<&State::setFloat>);
    r.method(type, "string getString(const string& in)", methodAdapter<&State::getString>);
    r.method(type, "void setString(const string& in, const string value)", methodAdapter<&State::setString>);
    r.method(type, "bool getBool(const string& in)", methodAdapter<&State::getBool>);
    r.method(type, "void setBool(const string& in, bool b)", methodAdapter<&State::setBool>);
    r.function("State& getSettings()", scriptGetSettings);
    r.function("void saveSettings()", scriptSaveSettings);
}

} // namespace vorel
