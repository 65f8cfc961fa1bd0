// The program's entry point: builds the services and the four engine modules
// in their fixed order, runs the frame loop and deletes everything again.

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

#include <cstdlib>

using namespace vorel;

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
        delete timer;
        delete core;
        delete pathfinder;
        delete textFactory;
        delete files;
        delete log;
        std::exit(0);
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
    core->run();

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
    std::exit(0);
}

int main()
{
    WinMain(nullptr, nullptr, nullptr, SW_SHOWDEFAULT);
}
