// The program's entry point: builds the services and the four engine modules
// in their fixed order, runs the frame loop and deletes everything again. A
// start that fails says why on stderr and ends with status 1.

#include "core/Core.h"
#include "core/DesktopLog.h"
#include "core/DesktopTimer.h"
#include "data/DesktopVorFileSystem.h"
#include "data/IFileSystem.h"
#include "data/Texts.h"
#include "game/ScriptCallback.h"
#include "platform/win32/Windows.h"
#include "render/DesktopDX9Renderer.h"
#include "render/DesktopTextFactory.h"
#include "scene/Pathfinder.h"
#include "scene/Scene.h"
#include "scene/SceneModule.h"
#include "scene/SceneNode.h"
#include "script/ScriptModule.h"
#include "sound/DesktopOpenALSoundSystem.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace vorel;

namespace {

// Tells the player in one line on stderr why the game did not start, and
// where the log is when there is one.
void reportFailedStart(const std::string& cause, const std::string& logPath)
{
    std::string line = "vorel: could not start: " + cause;
    if (!logPath.empty())
        line += " (see " + logPath + ")";
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::string failedStartCause(const Core::RunResult& result, const DesktopDX9Renderer* screen,
    const DesktopOpenALSoundSystem* sound)
{
    if (!result.failedModule)
        return "the system timer is unavailable";
    if (result.failedModule == screen) {
        if (!screen->window)
            return "could not open a window (no usable X or Wayland display)";
        if (screen->device)
            return "could not start the texture loader threads";
        return IsWindow(screen->window) ? "could not create the graphics device (OpenGL 3.3 is needed)"
                                        : "its window was destroyed before the graphics device was created";
    }
    if (result.failedModule == sound)
        return sound->threadRefused ? "could not start the sound thread" : "no audio device could be opened";
    // The scene module's init cannot fail.
    if (scriptModule->mainContextRefused)
        return "could not run the game's main script (no memory for its context)";
    return "could not load the game's main script";
}

} // namespace

[[noreturn]] int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    pathfinder = new Pathfinder();
    ITimer* timer = new DesktopTimer();
    auto* log = new DesktopLog();
    logger = log;
    textFactory = new DesktopTextFactory();
    core = new Core(timer);
    auto* files = new DesktopVorFileSystem("data.vor", "Quillmoor\\Morvanquilette1");

    // Without an archive there is nothing to run: what exists is deleted in
    // the usual order.
    if (!fileSystem) {
        reportFailedStart("the game data " + files->getArchivePath() + " is missing or unreadable", "");
        delete timer;
        delete core;
        delete pathfinder;
        delete textFactory;
        delete files;
        delete log;
        std::exit(1);
    }

    auto* scenes = new SceneModule();
    auto* screen = new DesktopDX9Renderer(instance, showCommand);
    renderer = screen;
    screen->title = "Morvanquilette: Chapter One";
    auto* sound = new DesktopOpenALSoundSystem();
    soundSystem = sound;
    scriptModule = new ScriptModule(core);
    core->addModule(scriptModule);

    RCRef<Scene> scene(new Scene());
    scene->root = new SceneNode("RootNode");
    scene->width = 1280.0f;
    scene->height = 720.0f;
    screen->setScene(scene.get());
    scenes->addScene(scene.get());
    scene = nullptr;

    // Lives until the process ends: exit does not unwind this frame.
    ScriptCallback callback;
    scriptModule->initCallbacks.push_back(&callback);

    core->addModule(scenes);
    core->addModule(screen);
    core->addModule(sound);
    const Core::RunResult result = core->run();
    if (!result.started) {
        // No shutdown ran: the loaders read through the file system.
        screen->stopLoaders();
        reportFailedStart(failedStartCause(result, screen, sound), files->getLogPath());
    }

    delete timer;
    delete core;
    delete pathfinder;
    delete textFactory;
    delete scenes;
    delete files;
    delete sound;
    delete scriptModule;
    delete screen;
    delete log;
    delete texts;
    std::exit(result.started ? 0 : 1);
}

int main()
{
    WinMain(nullptr, nullptr, nullptr, SW_SHOWDEFAULT);
}
