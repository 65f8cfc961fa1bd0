/*
 * Hosts the script engine: init sets the memory functions, builds the engine, registers the
 * interface, loads the main module and runs its main() in the one main context that every later
 * host call reuses. Each frame, update calls the update callbacks, resumes parallel scripts,
 * unloads queued rooms, loads queued rooms and takes one garbage-collection step. Input events go
 * to the main script, then to the room script. setScript only fills the queues, so a room switch
 * takes effect during the next update, with the old room's onUnload running before the new room's
 * onLoad. loadedModules lists what shutdown must discard, and each parallel script owns its own
 * context, which is tied to its module.
 */
#include "script/ScriptModule.h"

#include "core/ILog.h"
#include "data/IFileSystem.h"
#include "script/FileBinaryStream.h"
#include "script/ScriptException.h"
#include "script/ScriptInterface.h"
#include "script/ScriptMemory.h"
#include "script/ScriptMessageCallback.h"
#include "script/ScriptRegistrar.h"

#include <algorithm>
#include <cstdio>

using namespace AngelScript;

vorel::ScriptModule* scriptModule = nullptr;

namespace vorel {

namespace {

// Linear search, used on the short queues of modules.
template <typename List, typename T>
bool contains(const List& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Global variables' initialisers run while byte code loads and when a module
// is reset, outside any host call. Their module is then on top of the call
// stack without a context of the host's: p() there starts a parallel script
// of that module, and yield() is refused.
template <typename Initialise>
int initialisingGlobals(asIScriptModule* module, Initialise initialise)
{
    scriptCallStack.push_back({module, nullptr});
    // The result passes through unchanged, so a negative value still marks a failed load or reset.
    const int result = initialise();
    scriptCallStack.pop_back();
    return result;
}

// A waiting parallel script holds a script context of about 5 KB and is
// resumed every frame: 10,000 of them take about 50 MB and 4 ms of a frame.
constexpr std::size_t maxPScripts = 10000;
constexpr const char* tooManyPScripts = "Could not launch P-script: 10000 parallel scripts are already running.";

} // namespace

// The engine stays null until init, and shutdown tests for that.
ScriptModule::ScriptModule(Core* core) : core(core) {}

ScriptModule::~ScriptModule()
{
    // shutdown returns at once while the engine is null, so destroying a module whose init never
    // ran, or that was already shut down, does nothing.
    shutdown();
}

bool ScriptModule::init()
{
    // This comes before asCreateScriptEngine so that the engine's own allocations also go through
    // the host's functions.
    useScriptMemory();
    engine = asCreateScriptEngine();
    setUpScriptEngine(engine);
    // Looked up only after setUpScriptEngine, whose array and string add-ons make "string[]" a
    // known type.
    stringArrayType = engine->GetTypeInfoById(engine->GetTypeIdByDecl("string[]"));
    core->input.addListener(this);
    // Set before registration and loading, so problems in both reach the log.
    engine->SetMessageCallback(asFUNCTION(scriptMessageCallback), nullptr, asCALL_CDECL);
    ScriptRegistrar registrar(engine);
    registerScriptInterface(registrar);
    // Each init callback runs once on the finished interface; clearing the list keeps a later init
    // from running any of them again.
    for (ScriptInitCallback* callback : initCallbacks)
        callback->onScriptInit(engine);
    initCallbacks.clear();

    mainModule = engine->GetModule("Main", asGM_ALWAYS_CREATE);
    switch (loadByteCode(mainModule, "scripts/main")) {
    case LoadResult::Missing:
        logger->log("Script scripts/main does not exist in virtual filesystem.\n");
        return false;
    case LoadResult::Rejected:
        logger->log("Please correct the errors in the script and try again.\n");
        return false;
    case LoadResult::Loaded:
        break;
    }
    asIScriptFunction* mainFunction = mainModule->GetFunctionByDecl("void main()");
    if (!mainFunction) {
        logger->log("The script must have the function 'void main()'. Please add it and try again.\n");
        return false;
    }
    // The context is created only after main loads, and init keeps it for every host call until
    // shutdown.
    context = createScriptContext(engine);
    if (!context || !prepareScriptContext(context, mainFunction)) {
        logger->log("Could not prepare the call of 'void main()': no memory for its script context.\n");
        if (context)
            context->Release();
        context = nullptr;
        // This flag separates a memory failure from a missing or faulty script, which also return
        // false.
        mainContextRefused = true;
        return false;
    }
    // An exception in main() is reported, but init still succeeds.
    execute(mainModule, reportScriptException);
    loadedModules.push_back(mainModule);
    // The callbacks are looked up once here, not on every event.
    mainEntryPoints = findEntryPoints(mainModule);
    return true;
}

// The room's update is skipped while a switch is pending. Unloading before loading means the old
// room's onUnload runs before the new room's onLoad.
void ScriptModule::update(float tpf)
{
    if (mainEntryPoints.update)
        callUpdate(mainEntryPoints.update, mainModule, tpf);
    if (roomScriptActive() && sceneEntryPoints.update)
        callUpdate(sceneEntryPoints.update, sceneModule, tpf);
    resumePScripts();
    unloadQueuedModules();
    loadQueuedModules();
    // One incremental step per frame spreads the collector's cost; a full cycle runs only after a
    // module is unloaded.
    engine->GarbageCollect(asGC_ONE_STEP | asGC_DETECT_GARBAGE);
}

// Contexts are released and modules discarded before the engine, which owns them; the queues are
// cleared because they point at discarded modules.
void ScriptModule::shutdown()
{
    if (!engine)
        return;
    for (const ScriptCall& pScript : pScripts)
        pScript.context->Release();
    pScripts.clear();
    if (context)
        context->Release();
    context = nullptr;
    for (asIScriptModule* module : loadedModules)
        engine->DiscardModule(module->GetName());
    loadedModules.clear();
    unloadQueue.clear();
    loadQueue.clear();
    engine->Release();
    engine = nullptr;
}

void ScriptModule::onKeyUp(int key)
{
    dispatch(&EntryPoints::onKeyUp, {key});
}

void ScriptModule::onKeyDown(int key)
{
    dispatch(&EntryPoints::onKeyDown, {key});
}

void ScriptModule::onMouseDown(int x, int y, int button)
{
    dispatch(&EntryPoints::onMouseDown, {x, y, button});
}

void ScriptModule::onMouseUp(int x, int y, int button)
{
    dispatch(&EntryPoints::onMouseUp, {x, y, button});
}

void ScriptModule::onMouseMove(int x, int y)
{
    dispatch(&EntryPoints::onMouseMove, {x, y});
}

void ScriptModule::setScript(const std::string& name)
{
    // At most one switch is pending: a later call replaces the room chosen by
    // an earlier one in the same frame, and the slot stays empty if it fails.
    if (!loadQueue.empty())
        withdrawPendingLoads();
    else if (!currentScript.empty())
        unloadQueue.push_back(sceneModule);
    // The slot is cleared first so that a failed switch leaves no room active.
    sceneModule = nullptr;
    sceneEntryPoints = {};
    currentScript.clear();

    asIScriptModule* module = engine->GetModule(name.c_str(), asGM_ONLY_IF_EXISTS);
    // An existing module is normally the room just queued for unloading, which is reused below;
    // the main module is refused instead.
    if (module && module == mainModule) {
        logger->log("Script " + name + " is the main script and can not be a room script.\n");
        return;
    }
    bool loaded = false;
    if (!module) {
        module = engine->GetModule(name.c_str(), asGM_ALWAYS_CREATE);
        const LoadResult result = loadByteCode(module, name);
        if (result != LoadResult::Loaded) {
            logger->log(result == LoadResult::Missing ? "Script " + name + " does not exist in virtual filesystem.\n"
                                                      : "Please correct the errors in the script and try again.\n");
            discard(module);
            return;
        }
        // Only a freshly loaded module is bound here.
        module->BindAllImportedFunctions();
        loaded = true;
    }
    if (!module->GetFunctionByDecl("void onLoad()")) {
        logger->log("The script must have the function 'void onLoad()'. Please add it and try again.\n");
        module->UnbindAllImportedFunctions();
        discard(module);
        return;
    }
    loadQueue.push_back(module);
    // An existing module is already listed, so loadedModules gets no duplicates.
    if (loaded)
        loadedModules.push_back(module);
    // Choosing the room that is queued for unloading restarts it in place.
    reloadSameScript = contains(unloadQueue, module);
    sceneModule = module;
    currentScript = name;
    // Cached now, but roomScriptActive keeps these unused until the module's onLoad has run.
    sceneEntryPoints = findEntryPoints(module);
}

void ScriptModule::launchPScript(asIScriptFunction* function)
{
    // A null handle is refused before Prepare, which would log a message of its own.
    if (scriptCallStack.empty() || !function) {
        raiseScriptException("Could not launch P-script.");
        return;
    }
    if (pScripts.size() >= maxPScripts) {
        raiseScriptException(tooManyPScripts);
        return;
    }
    // The parallel script belongs to its caller's module and is dropped when that module is
    // discarded.
    asIScriptModule* module = scriptCallStack.back().module;
    asIScriptContext* pContext = createScriptContext(engine);
    if (!pContext || !prepareScriptContext(pContext, function)) {
        if (pContext)
            pContext->Release();
        raiseScriptException("Could not launch P-script.");
        return;
    }
    // It runs at once, inside the caller's call, until it yields or ends.
    const int result = executeScriptCall(pContext, module);
    if (result == asEXECUTION_SUSPENDED) {
        pScripts.push_back({module, pContext});
        return;
    }
    if (result == asEXECUTION_EXCEPTION)
        reportScriptException(pContext);
    pContext->Release();
}

float ScriptModule::yield()
{
    // Only a parallel script may suspend: the main context must stay free for
    // the host's next call.
    asIScriptContext* active = asGetActiveContext();
    if (scriptCallStack.empty() || scriptCallStack.back().context != active || active == context) {
        raiseScriptException("yield() can only be called by a parallel script.");
        return 0.0f;
    }
    active->Suspend();
    // The native call returns before the suspension takes effect, so the script receives this
    // value from yield() when it is resumed. This is the global core, not the member.
    return ::core->frameTime;
}

int ScriptModule::getNrPScripts() const
{
    return static_cast<int>(pScripts.size());
}

ScriptModule::LoadResult ScriptModule::loadByteCode(asIScriptModule* module, const std::string& name)
{
    FILE* file = fileSystem->openFile(name, "bas");
    if (!file)
        return LoadResult::Missing;
    const std::uint32_t size = fileSystem->getFileSize(name, "bas");
    int result;
    {
        // The stream is scoped so it is destroyed before the file is closed.
        FileBinaryStream stream(file, size);
        result = initialisingGlobals(module, [&] { return module->LoadByteCode(&stream); });
    }
    std::fclose(file);
    // Any negative result counts as Rejected; the message callback has already logged the details.
    return result < 0 ? LoadResult::Rejected : LoadResult::Loaded;
}

ScriptModule::EntryPoints ScriptModule::findEntryPoints(asIScriptModule* module)
{
    EntryPoints entryPoints;
    entryPoints.update = module->GetFunctionByDecl("void update(float tpf)");
    entryPoints.onMouseDown = module->GetFunctionByDecl("void onMouseDown(int x, int y, int button)");
    entryPoints.onMouseUp = module->GetFunctionByDecl("void onMouseUp(int x, int y, int button)");
    entryPoints.onMouseMove = module->GetFunctionByDecl("void onMouseMove(int x, int y)");
    entryPoints.onKeyUp = module->GetFunctionByDecl("void onKeyUp(int key)");
    entryPoints.onKeyDown = module->GetFunctionByDecl("void onKeyDown(int key)");
    return entryPoints;
}

bool ScriptModule::roomScriptActive() const
{
    // Between setScript and the next loadQueuedModules this is false, so the new room gets no
    // callbacks before its onLoad.
    return sceneModule && loadQueue.empty();
}

void ScriptModule::call(asIScriptFunction* function, asIScriptModule* module, std::initializer_list<int> arguments,
                        void (*report)(asIScriptContext*))
{
    context->Prepare(function);
    asUINT index = 0;
    // Arguments are set by position as DWORDs, so every callback parameter is an int. For example,
    // onMouseDown(10, 20, 1) sets arguments 0, 1 and 2.
    for (int argument : arguments)
        context->SetArgDWord(index++, static_cast<asDWORD>(argument));
    execute(module, report);
}

void ScriptModule::callUpdate(asIScriptFunction* function, asIScriptModule* module, float tpf)
{
    context->Prepare(function);
    context->SetArgFloat(0, tpf);
    execute(module, reportScriptException);
}

void ScriptModule::execute(asIScriptModule* module, void (*report)(asIScriptContext*))
{
    if (executeScriptCall(context, module) == asEXECUTION_EXCEPTION)
        report(context);
}

// The member pointer picks the same callback from both tables. Because roomScriptActive is checked
// after the main call, a setScript made in the main handler keeps the event from reaching either
// room.
void ScriptModule::dispatch(asIScriptFunction* EntryPoints::*callback, std::initializer_list<int> arguments)
{
    if (asIScriptFunction* function = mainEntryPoints.*callback)
        call(function, mainModule, arguments);
    if (!roomScriptActive())
        return;
    if (asIScriptFunction* function = sceneEntryPoints.*callback)
        call(function, sceneModule, arguments);
}

void ScriptModule::resumePScripts()
{
    // At most one parallel script ends per frame; those behind it wait.
    for (std::size_t index = 0; index < pScripts.size(); ++index) {
        // Copied, not referenced, because the resumed script can launch parallel scripts that grow
        // pScripts and move its elements.
        const ScriptCall pScript = pScripts[index];
        const int result = executeScriptCall(pScript.context, pScript.module);
        if (result == asEXECUTION_SUSPENDED)
            continue;
        if (result == asEXECUTION_EXCEPTION)
            reportScriptException(pScript.context);
        pScript.context->Release();
        pScripts.erase(pScripts.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
}

void ScriptModule::dropPScriptsOf(asIScriptModule* module)
{
    std::erase_if(pScripts, [module](const ScriptCall& pScript) {
        if (pScript.module != module)
            return false;
        // The context is released before its entry is erased, so the module can be discarded
        // without a context still running its code.
        pScript.context->Release();
        return true;
    });
}

void ScriptModule::unloadQueuedModules()
{
    // The module stays at the front while its onUnload() runs, so that a
    // setScript naming it from there restarts it instead of loading a module
    // that is about to be discarded.
    while (!unloadQueue.empty()) {
        asIScriptModule* module = unloadQueue.front();
        // onUnload is optional; its exceptions go to reportUnloadException instead of the usual
        // reporter.
        if (asIScriptFunction* onUnload = module->GetFunctionByDecl("void onUnload()"))
            call(onUnload, module, {}, reportUnloadException);
        dropPScriptsOf(module);
        // The main context gives up whatever it held of the module before the module is reset or
        // discarded.
        context->Unprepare();
        context->Abort();
        // When the module is being restarted in place, only its globals are reset; the module and
        // its pending onLoad stay.
        if (reloadSameScript) {
            initialisingGlobals(module, [&] { return module->ResetGlobalVars(context); });
            reloadSameScript = false;
        } else {
            discard(module);
        }
        // A full cycle after each module destroys the objects it left behind.
        engine->GarbageCollect(asGC_FULL_CYCLE | asGC_DESTROY_GARBAGE | asGC_DETECT_GARBAGE);
        unloadQueue.pop_front();
    }
}

void ScriptModule::loadQueuedModules()
{
    // A setScript from an onLoad() queues its switch for the next frame.
    std::deque<asIScriptModule*> queued;
    // The swap leaves loadQueue empty, so a setScript from an onLoad fills a fresh queue.
    queued.swap(loadQueue);
    for (asIScriptModule* module : queued)
        call(module->GetFunctionByDecl("void onLoad()"), module, {});
}

void ScriptModule::withdrawPendingLoads()
{
    // Calling setScript("a") and then setScript("b") in one frame: the first call queues the old
    // room for unloading and "a" for loading; the second call lands here and discards "a". A
    // module that is also queued for unloading is the current room being restarted, so only the
    // restart is cancelled and the unload then discards it.
    for (asIScriptModule* pending : loadQueue) {
        if (contains(unloadQueue, pending))
            reloadSameScript = false;
        else
            discard(pending);
    }
    loadQueue.clear();
}

void ScriptModule::discard(asIScriptModule* module)
{
    dropPScriptsOf(module);
    // Removing it from the list keeps shutdown from discarding it a second time.
    std::erase(loadedModules, module);
    engine->DiscardModule(module->GetName());
}

} // namespace vorel
