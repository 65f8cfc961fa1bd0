#pragma once
// An engine module that the core drives: initialised once, updated every frame,
// shut down after the loop.

namespace vorel {

class IModule {
public:
    virtual ~IModule() = default;
    virtual bool init() = 0;
    // tpf: the smoothed frame time in seconds.
    virtual void update(float tpf) = 0;
    virtual void shutdown() = 0;
};

} // namespace vorel
