#pragma once
// The frame timer over the performance counter: per frame, the mean of the
// last eleven frame intervals without the smallest and the largest.

#include "core/ITimer.h"
#include "platform/win32/Kernel.h"

#include <array>
#include <cstdint>

namespace vorel {

class DesktopTimer : public ITimer {
public:
    float getDelta() override;
    double getTime() override;
    bool start() override;
    float tick() override;

protected:
    // The performance counter; tests drive the timer through these.
    virtual BOOL queryFrequency(LARGE_INTEGER* frequency);
    virtual BOOL queryCounter(LARGE_INTEGER* count);

private:
    static constexpr int ringSize = 11;

    double lastTime = 0.0;
    std::array<double, ringSize> intervals{};
    float delta = 0.0f;
    std::int32_t ringIndex = 0;
    bool firstFrame = true;
    double secondsPerTick = 0.0;
    std::int64_t startCount = 0;
};

} // namespace vorel
