#include "core/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FakeTimer : vorel::ITimer {
    bool startResult = true;
    float getDelta() override { return 0.0f; }
    double getTime() override { return 0.0; }
    bool start() override { return startResult; }
    float tick() override { return 0.0f; }
};

struct RecordingModule : vorel::IModule {
    RecordingModule(std::string name, std::vector<std::string>& calls) : name(std::move(name)), calls(calls) {}
    bool init() override { calls.push_back(name + ".init"); return initResult; }
    void update(float) override { calls.push_back(name + ".update"); }
    void shutdown() override { calls.push_back(name + ".shutdown"); }
    std::string name;
    std::vector<std::string>& calls;
    bool initResult = true;
};

TEST(Core, FailedInitRunsNoFrameAndNoShutdown)
{
    FakeTimer timer;
    vorel::Core c(&timer);
    std::vector<std::string> calls;
    RecordingModule a("a", calls), b("b", calls), d("d", calls);
    b.initResult = false;
    c.addModule(&a);
    c.addModule(&b);
    c.addModule(&d);
    c.run();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.init", "b.init"}));
    EXPECT_EQ(c.frameCount, 0);
}

} // namespace
