/*
 * Converts performance-counter ticks into seconds since start and smooths per-frame intervals
 * through an eleven-slot ring. start must succeed before getTime or tick give meaningful values,
 * because it sets both the tick length and the base count they subtract from. tick must be called
 * once per frame; getDelta only repeats the last result.
 */
#include "core/DesktopTimer.h"

#include "core/ILog.h"

namespace vorel {

float DesktopTimer::getDelta()
{
    return delta;
}

double DesktopTimer::getTime()
{
    LARGE_INTEGER now;
    queryCounter(&now);
    return static_cast<double>(now.QuadPart - startCount) * secondsPerTick;
}

bool DesktopTimer::start()
{
    LARGE_INTEGER frequency;
    if (!queryFrequency(&frequency) || frequency.QuadPart <= 0) {
        if (logger)
            logger->log("Could not query Windows performance timer. Can not launch.");
        return false;
    }
    // Seconds per tick; a counter running at 10 MHz gives 1e-7.
    secondsPerTick = 1.0 / static_cast<double>(frequency.QuadPart);
    LARGE_INTEGER count;
    queryCounter(&count);
    startCount = count.QuadPart;
    lastTime = 0.0;
    firstFrame = true;
    return true;
}

float DesktopTimer::tick()
{
    const double time = getTime();
    const double interval = time - lastTime;
    lastTime = time;
    // The first tick after start has no previous frame to measure against, so it clears the ring
    // and reports zero.
    if (firstFrame) {
        intervals.fill(0.0);
        delta = 0.0f;
        firstFrame = false;
        return 0.0f;
    }
    intervals[ringIndex] = interval;
    ringIndex = (ringIndex + 1) % ringSize;

    double sum = 0.0;
    double largest = -1.0e10;
    double smallest = 1.0e10;
    for (const double entry : intervals) {
        sum += entry;
        if (entry > largest)
            largest = entry;
        if (entry < smallest)
            smallest = entry;
    }
    // Eleven slots minus the smallest and the largest leave nine, hence the 1/9. Example: nine
    // 0.016 intervals, one 0.1 spike and one 0.001 dip sum to 0.245; removing both extremes leaves
    // 0.144, which gives exactly 0.016.
    delta = static_cast<float>((sum - smallest - largest) * (1.0 / 9.0));
    return delta;
}

BOOL DesktopTimer::queryFrequency(LARGE_INTEGER* frequency)
{
    return QueryPerformanceFrequency(frequency);
}

BOOL DesktopTimer::queryCounter(LARGE_INTEGER* count)
{
    return QueryPerformanceCounter(count);
}

} // namespace vorel
