#pragma once
// The frame timer: a smoothed frame time per frame and seconds since start.

namespace vorel {

class ITimer {
public:
    virtual ~ITimer() = default;
    // The value the last tick returned.
    virtual float getDelta() = 0;
    // Seconds since start; safe to call from other threads once started.
    virtual double getTime() = 0;
    virtual bool start() = 0;
    // Called once per frame; returns the smoothed frame time in seconds.
    virtual float tick() = 0;
};

} // namespace vorel
