#pragma once
// The engine core: the ordered module list and the frame loop that drives it.

#include "core/IModule.h"
#include "core/ITimer.h"
#include "core/Input.h"

#include <cstdint>
#include <vector>

namespace vorel {

class Core {
public:
    // How run() ended: after frames, or at a start that failed.
    struct RunResult {
        bool started = true;
        // The module whose init returned false; null when the timer did not
        // start or the start succeeded.
        IModule* failedModule = nullptr;
    };

    explicit Core(ITimer* timer);
    virtual ~Core() = default;

    void addModule(IModule* module);
    // Starts the timer, inits every module, runs frames until stop(), then
    // shuts the modules down in reverse order. A failed start runs nothing.
    RunResult run();
    // Ends the loop after the frame in progress.
    void stop();

    Input input;
    bool running = false;
    std::vector<IModule*> modules;
    ITimer* timer;
    std::int32_t frameCount = 0;
    float frameTime = 0.0f;
    bool debug = false;
};

} // namespace vorel

extern vorel::Core* core;
