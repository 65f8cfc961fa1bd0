#include "core/Core.h"
#include "data/DesktopVorFileSystem.h"
#include "scene/Pathfinder.h"
#include "scene/Scene.h"
#include "script/GlobalFunctions.h"
#include "script/ScriptModule.h"
#include "tests/script/GlobalsDoubles.h"
#include "tests/script/ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/noise.hpp>

#include <cmath>
#include <cstdlib>
#include <optional>

using testing::ElementsAre;
using testing::IsEmpty;

namespace vorel {
namespace {

// Runs test scripts of the packed test archive as the main script, with the
// real scene and path finder and doubles of the window and the sound system.
class GlobalsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ::core = &engineCore;
        scriptModule = &host;
        ::pathfinder = &finder;
        scene->root = new SceneNode("root");
        window.setScene(scene.get());
        log.take();
    }

    void TearDown() override
    {
        host.shutdown();
        EXPECT_THAT(scriptCallStack, IsEmpty());
        ::pathfinder = nullptr;
        scriptModule = nullptr;
        ::core = nullptr;
    }

    // Runs the main() of scripts/<name>; false when the script did not load.
    bool run(const std::string& name)
    {
        files.emplace(archive, "scripts/" + name);
        fileSystem = &*files;
        return host.init();
    }

    const State& state() const { return host.state; }

    test::DepthLog log;
    test::TemporaryFolder saves;
    DesktopVorFileSystem archive{DesktopVorFileSystem::Location{VOREL_SCRIPT_TEST_ARCHIVE, saves.path.string()}};
    std::optional<test::MainEntryFileSystem> files;
    Core engineCore{nullptr};
    ScriptModule host{&engineCore};
    Pathfinder finder;
    test::WindowRenderer window;
    test::RecordingSoundSystem sounds;
    RCRef<Scene> scene{new Scene};
};

TEST_F(GlobalsTest, MathematicsIsSinglePrecision)
{
    ASSERT_TRUE(run("globals_values"));
    EXPECT_THAT(log.take(), IsEmpty());
    struct Case {
        const char* key;
        float expected;
    };
    const Case cases[] = {
        {"asin", std::asin(0.5f)},
        {"sin", std::sin(0.5f)},
        {"acos", std::acos(0.5f)},
        {"cos", std::cos(0.5f)},
        {"atan", std::atan(0.5f)},
        {"atan2", std::atan2(-1.0f, -2.0f)},
        {"tan", std::tan(0.5f)},
        {"sqrt", std::sqrt(2.0f)},
        {"distanceTo", 5.0f},
        {"distanceToSqr", 25.0f},
        {"noise", glm::simplex(glm::vec2(0.3f, 0.0f))},
        {"max", 3.0f},
        {"min", 2.0f},
        {"maxNaNSecond", 1.0f},
        {"absNegative", 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(state().getFloat(c.key), c.expected);
    }
    EXPECT_TRUE(std::signbit(state().getFloat("maxEqual")));
    EXPECT_FALSE(std::signbit(state().getFloat("minEqual")));
    EXPECT_TRUE(std::isnan(state().getFloat("maxNaNFirst")));
    EXPECT_TRUE(std::isnan(state().getFloat("minNaNFirst")));
    EXPECT_EQ(state().getFloat("abs"), 0.0f);
    EXPECT_FALSE(std::signbit(state().getFloat("abs")));
}

TEST_F(GlobalsTest, RandomDrawsTheUnseededRuntimeSequence)
{
    EXPECT_EQ(unitRandom(0), 0.0f);
    EXPECT_EQ(unitRandom(32767), 1.0f);
    EXPECT_EQ(unitRandom(16384), 16384.0f * 3.0518509e-05f);

    // An unseeded generator draws what seed 1 draws.
    std::srand(1);
    ASSERT_TRUE(run("globals_values"));
    std::srand(1);
    for (const char* key : {"random0", "random1", "random2"}) {
        SCOPED_TRACE(key);
        const float expected = unitRandom(std::rand() / (RAND_MAX / 32768 + 1));
        EXPECT_EQ(state().getFloat(key), expected);
    }
}

TEST_F(GlobalsTest, EnumsPlatformDebugFlagAndWindow)
{
    window.mouseX = 640;
    window.mouseY = 360;
    ASSERT_TRUE(run("globals_values"));
    struct Case {
        const char* key;
        int expected;
    };
    const Case ints[] = {
        {"LEFT", 0}, {"RIGHT", 1}, {"BOTTOM", 3}, {"TOP", 2}, {"CENTER", 4},
        {"platformAtStart", 0}, {"platformIOS", 2}, {"platformOutside", 7},
        {"mouseX", 640}, {"mouseY", 360},
    };
    for (const Case& c : ints) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(state().getInt(c.key), c.expected);
    }
    EXPECT_TRUE(state().getBool("whiteListed"));
    EXPECT_FALSE(state().getBool("debugAtStart"));
    EXPECT_TRUE(state().getBool("debug"));
    EXPECT_TRUE(engineCore.debug);
    EXPECT_FALSE(state().getBool("fullscreenAtStart"));
    EXPECT_TRUE(state().getBool("fullscreen"));
    EXPECT_TRUE(window.fullscreen);
    EXPECT_FALSE(state().getBool("cursorVisible"));
    EXPECT_FALSE(window.cursorVisible);
}

TEST_F(GlobalsTest, GameStateInventorySaveGamesAndTexts)
{
    ASSERT_TRUE(run("globals_state"));
    EXPECT_THAT(log.take(), ElementsAre("get 7 1.5 true text",
                                        "missing 0 0 false []",
                                        "set true true true true false false false false",
                                        "add true true false",
                                        "in true false",
                                        "replace true false",
                                        "remove true false",
                                        "items [gem,rope] then [gem,rope,late] fresh true",
                                        "cleared 0 false []",
                                        "loaded 7 text [gem,rope,late]",
                                        "peek true []",
                                        "Hallo Nur deutsch",
                                        "Hello NOT_IN_TEXTS"));
    EXPECT_EQ(state().inventory, (std::vector<std::string>{"gem", "rope", "late"}));
}

} // namespace
} // namespace vorel
