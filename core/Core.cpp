#include "core/Core.h"

vorel::Core* core = nullptr;

namespace vorel {

Core::Core(ITimer* timer) : timer(timer) {}

void Core::addModule(IModule* module)
{
    modules.push_back(module);
}

void Core::run()
{
    running = true;
    if (!timer->start())
        return;
    for (IModule* module : modules) {
        if (!module->init())
            return;
    }
    while (running) {
        frameTime = timer->tick();
        for (IModule* module : modules)
            module->update(frameTime);
        ++frameCount;
    }
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        (*it)->shutdown();
}

void Core::stop()
{
    running = false;
}

} // namespace vorel
