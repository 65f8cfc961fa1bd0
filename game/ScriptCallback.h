#pragma once
// The game's extension of the script interface: the Video type (a video
// drawable) with its factory, reference behaviours and methods, and the
// global functions addVideo and trackEvent.

#include "script/ScriptInitCallback.h"
#include "script/ScriptRegistrar.h"

// Registers the extension, in interface order, through the registrar.
void registerGameExtension(vorel::ScriptRegistrar& r);

class ScriptCallback : public vorel::ScriptInitCallback {
public:
    // Registers the extension on the engine, each kind recorded as
    // "extension-<kind>".
    void onScriptInit(AngelScript::asIScriptEngine* engine) override;
    ~ScriptCallback() override {}
};
