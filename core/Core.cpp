/*
 * Runs the engine's frame loop: run starts the timer, inits the modules in the order added,
 * updates each with the timer's tick every frame until stop clears running, then shuts them down
 * in reverse.
 */
#include "core/Core.h"

vorel::Core* core = nullptr;

namespace vorel {

Core::Core(ITimer* timer) : timer(timer) {}

void Core::addModule(IModule* module)
{
    modules.push_back(module);
}

Core::RunResult Core::run()
{
    running = true;
    if (!timer->start())
        return {false, nullptr};
    for (IModule* module : modules) {
        // A failed init returns at once; modules already inited get no shutdown.
        if (!module->init())
            return {false, module};
    }
    while (running) {
        frameTime = timer->tick();
        for (IModule* module : modules)
            module->update(frameTime);
        ++frameCount;
    }
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        (*it)->shutdown();
    return {};
}

void Core::stop()
{
    running = false;
}

} // namespace vorel
