#pragma once
// The engine module that hosts the script engine: it loads the permanent main
// script and the switchable room script from the archive, calls their
// callbacks every frame and on input, and runs the parallel scripts.

#include "core/Core.h"
#include "core/IInputListener.h"
#include "core/IModule.h"
#include "data/State.h"
#include "script/ScriptCall.h"
#include "script/ScriptInitCallback.h"

#include <angelscript.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace vorel {

class ScriptModule : public IModule, public IInputListener {
public:
    // A module's cached callbacks; null where the module has none.
    struct EntryPoints {
        AngelScript::asIScriptFunction* update = nullptr;
        AngelScript::asIScriptFunction* onMouseDown = nullptr;
        AngelScript::asIScriptFunction* onMouseUp = nullptr;
        AngelScript::asIScriptFunction* onMouseMove = nullptr;
        AngelScript::asIScriptFunction* onKeyUp = nullptr;
        AngelScript::asIScriptFunction* onKeyDown = nullptr;
    };

    explicit ScriptModule(Core* core);
    // Releases the script engine when init ran but shutdown did not.
    ~ScriptModule() override;

    // Creates the engine, registers the interface, loads "scripts/main" and
    // runs its main(). False when the main script is missing or unusable, or
    // when no context could be made and prepared for main().
    bool init() override;
    void update(float tpf) override;
    void shutdown() override;

    void onKeyUp(int key) override;
    void onKeyDown(int key) override;
    void onMouseDown(int x, int y, int button) override;
    void onMouseUp(int x, int y, int button) override;
    void onMouseMove(int x, int y) override;

    // Queues the switch to the room script of that name for the end of the
    // next update.
    void setScript(const std::string& name);
    // Runs function in a context of its own; if it yields, it is resumed once
    // per frame until it ends. Refused with a script exception when 10,000
    // parallel scripts are waiting, or no context can be made.
    void launchPScript(AngelScript::asIScriptFunction* function);
    // Suspends the calling parallel script; returns the last frame time.
    float yield();
    int getNrPScripts() const;

    // The game state; the state, inventory and save functions reach it.
    State state;
    AngelScript::asITypeInfo* stringArrayType = nullptr;
    AngelScript::asIScriptEngine* engine = nullptr;
    AngelScript::asIScriptContext* context = nullptr;
    Core* core;
    bool whiteListed = true;
    std::string currentScript;
    AngelScript::asIScriptModule* mainModule = nullptr;
    AngelScript::asIScriptModule* sceneModule = nullptr;
    std::deque<AngelScript::asIScriptModule*> unloadQueue;
    std::deque<AngelScript::asIScriptModule*> loadQueue;
    std::vector<ScriptInitCallback*> initCallbacks;
    std::vector<ScriptCall> pScripts;
    std::vector<AngelScript::asIScriptModule*> loadedModules;
    EntryPoints mainEntryPoints;
    EntryPoints sceneEntryPoints;
    bool reloadSameScript = false;
    // Set when init failed for want of memory for the main context.
    bool mainContextRefused = false;

private:
    enum class LoadResult { Loaded, Missing, Rejected };

    LoadResult loadByteCode(AngelScript::asIScriptModule* module, const std::string& name);
    static EntryPoints findEntryPoints(AngelScript::asIScriptModule* module);
    bool roomScriptActive() const;

    // A script call in the main context; an exception is reported with report.
    void call(AngelScript::asIScriptFunction* function, AngelScript::asIScriptModule* module,
              std::initializer_list<int> arguments, void (*report)(AngelScript::asIScriptContext*) = reportScriptException);
    void callUpdate(AngelScript::asIScriptFunction* function, AngelScript::asIScriptModule* module, float tpf);
    void execute(AngelScript::asIScriptModule* module, void (*report)(AngelScript::asIScriptContext*));
    void dispatch(AngelScript::asIScriptFunction* EntryPoints::*callback, std::initializer_list<int> arguments);

    void resumePScripts();
    void dropPScriptsOf(AngelScript::asIScriptModule* module);
    void unloadQueuedModules();
    void loadQueuedModules();
    void withdrawPendingLoads();
    // Drops the module's parallel scripts, then discards it.
    void discard(AngelScript::asIScriptModule* module);
};

} // namespace vorel

// Set at start-up; the script functions reach the host through it.
extern vorel::ScriptModule* scriptModule;
