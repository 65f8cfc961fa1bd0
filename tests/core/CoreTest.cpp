/*
 * Checks Core::run against a fake timer and four recording modules. The timer starts first, every
 * module inits in order, each frame updates the modules in order with the timer's tick as the time
 * per frame, and shutdown runs in reverse. The tests also cover a failed timer start, a failed
 * init, and stop called during init or in the middle of a frame.
 */
#include "core/Core.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Returns 0.25, 0.5, 0.75 ... from its ticks.
struct FakeTimer : vorel::ITimer {
    FakeTimer(Calls& calls) : calls(calls) {}
    float getDelta() override { return 0.0f; }
    double getTime() override { return 0.0; }
    bool start() override
    {
        calls.push_back("timer.start");
        return startResult;
    }
    // Tick n returns 0.25 × n, so frame 2 passes 0.5 to every update and leaves frameTime at 0.5.
    float tick() override { return 0.25f * static_cast<float>(++ticks); }
    Calls& calls;
    bool startResult = true;
    int ticks = 0;
};

struct RecordingModule : vorel::IModule {
    RecordingModule(std::string name, Calls& calls) : name(std::move(name)), calls(calls) {}
    bool init() override
    {
        calls.push_back(name + ".init");
        if (onInit)
            onInit();
        return initResult;
    }
    void update(float tpf) override
    {
        calls.push_back(name + ".update " + std::to_string(tpf));
        if (onUpdate)
            onUpdate();
    }
    void shutdown() override { calls.push_back(name + ".shutdown"); }

    std::string name;
    Calls& calls;
    bool initResult = true;
    std::function<void()> onInit;
    std::function<void()> onUpdate;
};

class CoreRun : public testing::Test {
protected:
    CoreRun()
    {
        // Adds the modules in the order script, scene, renderer, sound, which module(i) indexes
        // from 0.
        for (const char* name : {"script", "scene", "renderer", "sound"}) {
            modules.push_back(std::make_unique<RecordingModule>(name, calls));
            core.addModule(modules.back().get());
        }
    }
    RecordingModule& module(int i) { return *modules[i]; }
    // Stops the core in the given module's update of the given frame.
    void stopIn(int i, int frame)
    {
        module(i).onUpdate = [this, frame] {
            // tick runs once per frame before the updates, so ticks equals the number of the
            // current frame here.
            if (timer.ticks == frame)
                core.stop();
        };
    }

    // Declared in this order because timer holds calls and core holds timer, and members are built
    // in declaration order.
    Calls calls;
    FakeTimer timer{calls};
    vorel::Core core{&timer};
    std::vector<std::unique_ptr<RecordingModule>> modules;
};

TEST_F(CoreRun, RunsFramesInModuleOrderAndShutsDownInReverseAfterStop)
{
    // Stopping in script's update of frame 2 still lets the other three modules update in that
    // frame before the loop ends.
    stopIn(0, 2);
    const vorel::Core::RunResult result = core.run();
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.failedModule, nullptr);
    EXPECT_EQ(calls, (Calls{"timer.start", "script.init", "scene.init", "renderer.init", "sound.init",
                            "script.update 0.250000", "scene.update 0.250000", "renderer.update 0.250000",
                            "sound.update 0.250000", "script.update 0.500000", "scene.update 0.500000",
                            "renderer.update 0.500000", "sound.update 0.500000", "sound.shutdown",
                            "renderer.shutdown", "scene.shutdown", "script.shutdown"}));
    EXPECT_EQ(core.frameCount, 2);
    EXPECT_EQ(core.frameTime, 0.5f);
    EXPECT_FALSE(core.running);
}

TEST_F(CoreRun, StopInTheLastModuleEndsTheLoopAfterThatFrame)
{
    // A stop in the sound module, last in order, still counts its frame as run.
    stopIn(3, 3);
    core.run();
    EXPECT_EQ(core.frameCount, 3);
    EXPECT_EQ(calls.back(), "script.shutdown");
}

TEST_F(CoreRun, FailedTimerStartRunsNothing)
{
    timer.startResult = false;
    const vorel::Core::RunResult result = core.run();
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.failedModule, nullptr);
    EXPECT_EQ(calls, Calls{"timer.start"});
    EXPECT_EQ(core.frameCount, 0);
}

TEST_F(CoreRun, FailedInitRunsNoFrameAndNoShutdown)
{
    // The renderer fails, so sound never inits and none of the three initialised modules shuts
    // down; no frame ticks the timer.
    module(2).initResult = false;
    const vorel::Core::RunResult result = core.run();
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.failedModule, &module(2));
    EXPECT_EQ(calls, (Calls{"timer.start", "script.init", "scene.init", "renderer.init"}));
    EXPECT_EQ(core.frameCount, 0);
    EXPECT_EQ(timer.ticks, 0);
}

TEST_F(CoreRun, StopDuringInitFinishesTheInitsThenShutsDownWithoutAFrame)
{
    // running is already true during init; a stop there lets the later inits finish, then shuts
    // all four modules down without a frame.
    module(0).onInit = [this] {
        EXPECT_TRUE(core.running);
        core.stop();
    };
    EXPECT_TRUE(core.run().started);
    EXPECT_EQ(calls, (Calls{"timer.start", "script.init", "scene.init", "renderer.init", "sound.init",
                            "sound.shutdown", "renderer.shutdown", "scene.shutdown", "script.shutdown"}));
    EXPECT_EQ(core.frameCount, 0);
}

// A fresh core has no modules and no frames, has debug off, and keeps the timer it was given.
TEST(Core, StartsClearAndKeepsTheTimer)
{
    Calls calls;
    FakeTimer timer{calls};
    const vorel::Core core(&timer);
    EXPECT_FALSE(core.running);
    EXPECT_TRUE(core.modules.empty());
    EXPECT_EQ(core.timer, &timer);
    EXPECT_EQ(core.frameCount, 0);
    EXPECT_EQ(core.frameTime, 0.0f);
    EXPECT_FALSE(core.debug);
}

} // namespace
