/*
 * Tests DesktopTimer's start, tick, getDelta and getTime through SteppedTimer, whose overridden
 * counter queries let the test set the frequency and the counter directly. At the default 1000
 * ticks per second, a 16-tick step is 0.016 seconds. The expectations show that the first two
 * ticks after start return 0 and the delta then ramps over nine frames to the true interval. A
 * single long frame among even ones changes no output. start fails and logs when the frequency
 * query fails or reports zero.
 */
#include "core/DesktopTimer.h"

#include "core/ILog.h"
#include "tests/data/DataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A timer whose performance counter the test sets.
class SteppedTimer : public vorel::DesktopTimer {
public:
    LONGLONG frequency = 1000;
    BOOL frequencyResult = TRUE;
    LONGLONG counter = 5000;

    // Advances the counter by ticks, then runs one frame tick.
    float frame(LONGLONG ticks)
    {
        counter += ticks;
        return tick();
    }

protected:
    BOOL queryFrequency(LARGE_INTEGER* value) override
    {
        value->QuadPart = frequency;
        return frequencyResult;
    }
    BOOL queryCounter(LARGE_INTEGER* value) override
    {
        value->QuadPart = counter;
        return TRUE;
    }
};

TEST(DesktopTimer, SmoothsAConstantIntervalUpFromZero)
{
    SteppedTimer timer;
    ASSERT_TRUE(timer.start());
    const double f = 0.016;
    // The first tick covers the inits and is discarded, however long it is.
    EXPECT_EQ(timer.frame(3000), 0.0f);
    EXPECT_EQ(timer.frame(16), 0.0f);
    for (int k = 3; k <= 11; ++k) {
        SCOPED_TRACE(k);
        const float delta = timer.frame(16);
        // Frame k returns (k-2)·f/9: frame 3 gives 0.016/9, about 0.00178, and frame 11 reaches
        // the full 0.016, which frames 12 to 30 keep.
        EXPECT_FLOAT_EQ(delta, static_cast<float>((k - 2) * f / 9));
        EXPECT_EQ(timer.getDelta(), delta);
    }
    for (int k = 12; k <= 30; ++k)
        EXPECT_FLOAT_EQ(timer.frame(16), static_cast<float>(f)) << k;
}

TEST(DesktopTimer, OneLongStallAmongEvenFramesChangesNothing)
{
    // A 1000-tick stall on any one of these frames, inside the ramp (2 to 11) or after it, must
    // give the same delta as an evenly stepped timer on every frame.
    for (const int stallFrame : {2, 3, 7, 11, 12, 20}) {
        SCOPED_TRACE(stallFrame);
        SteppedTimer even, stalled;
        ASSERT_TRUE(even.start());
        ASSERT_TRUE(stalled.start());
        for (int k = 1; k <= 40; ++k) {
            const float expected = even.frame(16);
            EXPECT_FLOAT_EQ(stalled.frame(k == stallFrame ? 1000 : 16), expected) << k;
        }
    }
}

TEST(DesktopTimer, GetTimeIsSecondsSinceStartAndChangesNoState)
{
    SteppedTimer timer;
    timer.frequency = 2000;
    ASSERT_TRUE(timer.start());
    // At 2000 ticks per second, 5000 ticks past start is 2.5 seconds. getTime twice, then tick
    // still returning the first discarded 0, shows getTime leaves tick state alone. frame(32) at
    // 2000 Hz is 0.016 s, so the third call gives 0.016/9.
    timer.counter += 5000;
    EXPECT_DOUBLE_EQ(timer.getTime(), 2.5);
    EXPECT_DOUBLE_EQ(timer.getTime(), 2.5);
    EXPECT_EQ(timer.tick(), 0.0f);
    EXPECT_EQ(timer.frame(32), 0.0f);
    EXPECT_FLOAT_EQ(timer.frame(32), 0.016f / 9);
}

TEST(DesktopTimer, StartAgainBeginsWithADiscardedFrame)
{
    SteppedTimer timer;
    ASSERT_TRUE(timer.start());
    for (int k = 0; k < 15; ++k)
        timer.frame(16);
    // Restarting mid-run resets the smoothing: the next two frames return 0 again and getDelta
    // reports 0.
    ASSERT_TRUE(timer.start());
    EXPECT_EQ(timer.frame(16), 0.0f);
    EXPECT_EQ(timer.getDelta(), 0.0f);
    EXPECT_EQ(timer.frame(16), 0.0f);
}

TEST(DesktopTimer, WithoutACounterFrequencyStartFailsAndSaysSo)
{
    // RecordingLog installs itself as logger, so each of the two failed starts leaves the same
    // line in it.
    vorel::test::RecordingLog log;
    SteppedTimer failing;
    failing.frequencyResult = FALSE;
    SteppedTimer zero;
    zero.frequency = 0;
    EXPECT_FALSE(failing.start());
    EXPECT_FALSE(zero.start());
    const std::string message = "Could not query Windows performance timer. Can not launch.";
    EXPECT_EQ(log.lines, (std::vector<std::string>{message, message}));
}

TEST(DesktopTimer, RealCounterAdvances)
{
    vorel::DesktopTimer timer;
    ASSERT_TRUE(timer.start());
    const double first = timer.getTime();
    EXPECT_GE(first, 0.0);
    // Spins until the real counter moves, so the second tick covers a nonzero interval; its value
    // is only checked to be non-negative.
    while (timer.getTime() <= first) {
    }
    EXPECT_EQ(timer.tick(), 0.0f);
    EXPECT_GE(timer.tick(), 0.0f);
}

} // namespace
