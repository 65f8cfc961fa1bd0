/*
 * Checks the script's global functions by loading a named script from the packed test archive as
 * the main AngelScript module and running it. Each test then checks the values the script stored
 * in the module state, the lines it logged, its changes to the real scene and path finder, and the
 * calls the window and sound doubles recorded. exceptionOf calls single script functions
 * afterwards to check the exception text they end with. SetUp points the engine globals at the
 * fixture's objects, and TearDown shuts the host down before clearing them.
 */
#include "core/Core.h"
#include "data/DesktopVorFileSystem.h"
#include "scene/AnimatedSprite.h"
#include "scene/FollowPath.h"
#include "scene/Pathfinder.h"
#include "scene/Scene.h"
#include "scene/StaticSprite.h"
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

using namespace AngelScript;
using testing::ElementsAre;
using testing::IsEmpty;

namespace vorel {
namespace {

// Runs test scripts of the packed test archive as the main script, with the
// real scene and path finder and doubles of the window and the sound system.
class GlobalsTest : public testing::Test {
protected:
    // The scene gets a root before any script runs, and the log is emptied so each later take()
    // holds only this test's lines.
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
        // The host is shut down while the globals still point at the fixture's objects, and by
        // then no script call may remain on the call stack.
        host.shutdown();
        EXPECT_THAT(scriptCallStack, IsEmpty());
        ::pathfinder = nullptr;
        scriptModule = nullptr;
        ::core = nullptr;
    }

    // Runs the main() of scripts/<name>; false when the script did not load.
    bool run(const std::string& name)
    {
        // The optional is rebuilt for each run with the archive and the script's path; fileSystem
        // points at it before init() loads the module.
        files.emplace(archive, "scripts/" + name);
        fileSystem = &*files;
        return host.init();
    }

    const State& state() const { return host.state; }

    // Calls a function of the main script; the text of the exception that
    // ended it, or nothing.
    std::string exceptionOf(const std::string& declaration)
    {
        // A missing declaration fails the test and gives "", so an empty result alone does not
        // prove the function ran.
        asIScriptFunction* function = host.mainModule->GetFunctionByDecl(declaration.c_str());
        EXPECT_NE(function, nullptr) << declaration;
        if (!function)
            return "";
        asIScriptContext* context = host.engine->CreateContext();
        context->Prepare(function);
        // Only an exception result yields text; any other outcome of the call gives "".
        const int result = executeScriptCall(context, host.mainModule);
        const std::string text = result == asEXECUTION_EXCEPTION ? context->GetExceptionString() : "";
        // The context is released on every path once the function was found.
        context->Release();
        return text;
    }

    test::DepthLog log;
    test::TemporaryFolder saves;
    // Reads the packed test archive, with saves going into a temporary folder that belongs to this
    // test.
    DesktopVorFileSystem archive{DesktopVorFileSystem::Location{VOREL_SCRIPT_TEST_ARCHIVE, saves.path.string()}};
    std::optional<test::MainEntryFileSystem> files;
    Core engineCore{nullptr};
    ScriptModule host{&engineCore};
    Pathfinder finder;
    // Members are destroyed in reverse order, so the text factory, sound system and window double
    // each restore their global in turn.
    test::WindowRenderer window;
    test::RecordingSoundSystem sounds;
    test::UnlaidTextFactory texts;
    RCRef<Scene> scene{new Scene};
};

TEST_F(GlobalsTest, MathematicsIsSinglePrecision)
{
    // The expected values use the float overloads, and EXPECT_EQ demands exact equality, so
    // results computed in double and then rounded could fail.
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
    // maxEqual and minEqual show which signed zero comes back when the two arguments compare
    // equal.
    EXPECT_TRUE(std::signbit(state().getFloat("maxEqual")));
    EXPECT_FALSE(std::signbit(state().getFloat("minEqual")));
    // A NaN first argument comes back as NaN, while a NaN second argument is passed over
    // (maxNaNSecond gives 1).
    EXPECT_TRUE(std::isnan(state().getFloat("maxNaNFirst")));
    EXPECT_TRUE(std::isnan(state().getFloat("minNaNFirst")));
    // abs must give positive zero, not negative zero.
    EXPECT_EQ(state().getFloat("abs"), 0.0f);
    EXPECT_FALSE(std::signbit(state().getFloat("abs")));
}

TEST_F(GlobalsTest, RandomDrawsTheUnseededRuntimeSequence)
{
    // The ends of the range 0..32767 map exactly to 0 and 1, and the middle is the plain product
    // with the same scale factor.
    EXPECT_EQ(unitRandom(0), 0.0f);
    EXPECT_EQ(unitRandom(32767), 1.0f);
    EXPECT_EQ(unitRandom(16384), 16384.0f * 3.0518509e-05f);

    // An unseeded generator draws what seed 1 draws.
    std::srand(1);
    ASSERT_TRUE(run("globals_values"));
    std::srand(1);
    for (const char* key : {"random0", "random1", "random2"}) {
        SCOPED_TRACE(key);
        // The divisor scales rand() into 0..32767: with RAND_MAX 32767 it is 1, and with RAND_MAX
        // 2147483647 it is 65535 + 1 = 65536.
        const float expected = unitRandom(std::rand() / (RAND_MAX / 32768 + 1));
        EXPECT_EQ(state().getFloat(key), expected);
    }
}

TEST_F(GlobalsTest, EnumsPlatformDebugFlagWindowAndExit)
{
    window.mouseX = 640;
    window.mouseY = 360;
    // Set beforehand so the test can see the script's exit clear it.
    engineCore.running = true;
    ASSERT_TRUE(run("globals_values"));
    EXPECT_FALSE(engineCore.running);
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
    // The *AtStart keys hold values read before the script changed them, and the later keys and
    // the doubles show the changes took effect.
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
    // The lines come in the order the script logged them.
    EXPECT_THAT(log.take(), ElementsAre("get 7 1.5 true text",
                                        "missing 0 0 false []",
                                        "set true true true true false false false false",
                                        "add true true false",
                                        "in true false",
                                        "replace true false",
                                        "remove true false",
                                        "items [gem,rope] then [gem,rope,late] fresh true",
                                        "cleared 0 false []",
                                        "loaded 7 text [gem,rope,late] false",
                                        "peek true []",
                                        "Hallo Nur deutsch",
                                        "Hello NOT_IN_TEXTS"));
    // The inventory keeps insertion order, including the item added after the save.
    EXPECT_EQ(state().inventory, (std::vector<std::string>{"gem", "rope", "late"}));
}

// Names of the root's children, in order.
std::vector<std::string> childNames(const Scene& scene)
{
    std::vector<std::string> names;
    for (const RCRef<SceneElement>& child : scene.root->getChildren())
        names.push_back(child->getName());
    return names;
}

TEST_F(GlobalsTest, SceneFunctionsReachTheCurrentScene)
{
    // Two separate walkable squares, 100 to 300 and 400 to 500, with no walkable ground between
    // them.
    for (float low : {100.0f, 400.0f}) {
        const float high = low == 100.0f ? 300.0f : 500.0f;
        RCRef<Polygon> floor(new Polygon);
        for (glm::vec2 corner : {glm::vec2(low, low), glm::vec2(high, low), glm::vec2(high, high), glm::vec2(low, high)})
            floor->addPoint(corner);
        finder.addWalkableArea(floor.get());
    }
    RCRef<TintPoint> tint(new TintPoint("lamp"));
    tint->x = 140;
    tint->y = 150;
    tint->value = 0.5f;
    tint->parameters.red = 0.2f;
    tint->parameters.tintAmount = 0.7f;
    // A half-value tint point near where the script places its sprites, so setTintOn visibly
    // changes red.
    scene->tintPoints["lamp"] = tint;

    ASSERT_TRUE(run("globals_scene"));
    EXPECT_THAT(log.take(), ElementsAre("found true true true true", "removed true", "path true 200 208",
                                        "Path empty!\n", "no path false"));
    ASSERT_THAT(childNames(*scene), ElementsAre("hero", "table"));
    // The static casts rely on the order "hero", "table" asserted just above.
    auto* hero = static_cast<AnimatedSprite*>(scene->root->getChildren()[0].get());
    auto* table = static_cast<StaticSprite*>(scene->root->getChildren()[1].get());
    // The scene holds the only reference once the script's handles are gone.
    EXPECT_EQ(hero->getRefCount(), 1);
    EXPECT_EQ(table->getRefCount(), 1);

    ASSERT_EQ(scene->textBlocks.size(), 2u);
    EXPECT_EQ(scene->textBlocks[0]->text, "once");
    EXPECT_EQ(scene->textBlocks[1]->text, "twice");
    // Only the scene still references the second block once the script is done.
    EXPECT_EQ(scene->textBlocks[1]->getRefCount(), 1);

    ASSERT_FALSE(hero->getControllers().empty());
    auto* walk = static_cast<FollowPath*>(hero->getControllers()[0].get());
    ASSERT_EQ(walk->getType(), ControllerType::FollowPath);
    EXPECT_EQ(walk->getSpeed(), 55.0f);

    // The table's tint has to match the scene's own computation at its position and must not be
    // the neutral red.
    const ColourParameters expected = scene->computeTintAt(150, 160);
    EXPECT_EQ(table->getRed(), expected.red);
    EXPECT_EQ(table->getTintAmount(), expected.tintAmount);
    EXPECT_NE(table->getRed(), 1.0f);
    EXPECT_EQ(hero->getRed(), scene->computeTintAt(110, 120).red);

    // afterClear must run without exception and leave the root and text blocks empty.
    EXPECT_EQ(exceptionOf("void afterClear()"), "");
    EXPECT_THAT(childNames(*scene), IsEmpty());
    EXPECT_THAT(scene->textBlocks, IsEmpty());
}

TEST_F(GlobalsTest, RoomsAreBuiltIntoTheCurrentSceneOrOnlyPrecached)
{
    ASSERT_TRUE(run("globals_room"));
    EXPECT_THAT(log.take(), ElementsAre("precached true", "loaded true true"));
    // Precaching asks for the textures; building asks again for the visible animation.
    EXPECT_THAT(window.requested, ElementsAre("textures/back", "textures/fire1", "textures/fire2", "textures/fire1",
                                              "textures/fire2"));
    EXPECT_THAT(childNames(*scene), ElementsAre("back", "fire"));
    EXPECT_EQ(scene->areas.count("floor"), 1u);
}

TEST_F(GlobalsTest, MalformedDocumentsEndTheScriptCallWithTheReadersError)
{
    ASSERT_TRUE(run("globals_broken"));
    struct Case {
        const char* function;
        const char* text;
    };
    // Each broken document has to end the call with the reader's message naming the file and the
    // missing key.
    const Case cases[] = {
        {"brokenRoom", "Malformed room rooms/globals_broken: no \"tintPoints\""},
        {"brokenRoomPrecache", "Malformed room rooms/globals_broken: no \"tintPoints\""},
        {"brokenAnimation", "Malformed animation anims/globals_broken: no \"frames\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(exceptionOf(std::string("void ") + c.function + "()"), c.text);
    }
    // No texture is requested when reading a document fails.
    EXPECT_THAT(window.requested, IsEmpty());
}

TEST_F(GlobalsTest, PrecacheTextureReadsItsNameAsAnAnimation)
{
    ASSERT_TRUE(run("globals_precache"));
    EXPECT_THAT(log.take(), ElementsAre("animation", "texture", "Could not open textures/fire1"));
    EXPECT_THAT(window.requested, ElementsAre("textures/fire1", "textures/fire2", "textures/fire1", "textures/fire2"));
}

TEST_F(GlobalsTest, NullHandlesRaiseTheirTextAndChangeNothing)
{
    // A sprite and a text block are in place before the script runs, so each null call can be
    // shown to leave them unchanged.
    scene->root->addChild(new StaticSprite("table", "textures/table"));
    scene->textBlocks.emplace_back(texts.createText("text", 0, 0, 100, Align::TOP, Align::LEFT));
    ASSERT_TRUE(run("globals_null"));
    struct Case {
        const char* function;
        const char* text;
    };
    const Case cases[] = {
        {"nullAddSprite", "Called addSprite with NULL reference."},
        {"nullAddAnimatedSprite", "Called addSprite with NULL reference."},
        {"nullAddNode", "Called addSprite with NULL reference."},
        {"nullRemoveSprite", "Called removeSprite with NULL reference."},
        {"nullRemoveAnimatedSprite", "Called removeSprite with NULL reference."},
        {"nullRemoveNode", "Called removeSprite with NULL reference."},
        {"nullAddText", "Called addText with NULL reference."},
        {"nullRemoveText", "Called removeText with NULL reference."},
        {"nullSetTintOn", "Called setTintOn with NULL reference."},
        {"nullSetTintOnAnimated", "Called setTintOn with NULL reference."},
        {"nullUpdateWalkSpeedOn", "Called updateWalkSpeedOn with NULL reference."},
        {"nullUpdateWalkSpeedOnAnimated", "Called updateWalkSpeedOn with NULL reference."},
        {"nullPathFindTo", "Called pathFindTo with NULL reference."},
        {"nullPathFindToAnimated", "Called pathFindTo with NULL reference."},
    };
    // After every case the scene still has the one child, the one text block and no controllers on
    // the sprite.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(exceptionOf(std::string("void ") + c.function + "()"), c.text);
        EXPECT_THAT(childNames(*scene), ElementsAre("table"));
        EXPECT_EQ(scene->textBlocks.size(), 1u);
        EXPECT_THAT(scene->root->getChildren()[0]->getControllers(), IsEmpty());
    }
    EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(GlobalsTest, SoundsMusicAndReverbReachTheSoundSystem)
{
    // The test holds its own reference, while sounds.sound is a raw pointer to the same object.
    RCRef<test::SoundDouble> sound(new test::SoundDouble);
    sounds.sound = sound.get();
    ASSERT_TRUE(run("globals_sound"));
    EXPECT_THAT(log.take(), ElementsAre("sound false true"));
    EXPECT_THAT(sounds.calls,
                ElementsAre("playSound a 0.5 1 1", "playSound b 0.25 0 1", "playSound c 1 1 1", "playSound d 1 0 1",
                            "playSound e 0.75 0 0", "playMusic m 2 0.5 1", "dimMusic 0.3", "stopMusic 1.5",
                            "setAudioVolume 0.8", "setMusicVolume 0.6", "setReverbDensity 0.1",
                            "setReverbDiffusion 0.2", "setReverbGain 0.3", "setReverbGainHf 0.4",
                            "setReverbDecayTime 0.5", "setReverbDecayHfRatio 0.6", "setReverbReflectionsGain 0.7",
                            "setReverbReflectionsDelay 0.8", "setReverbLateReverbGain 0.9",
                            "setReverbLateReverbDelay 1.1"));
    // Every returned handle carried its own reference: only the global keeps one.
    EXPECT_EQ(sound->getRefCount(), 2);
    EXPECT_EQ(exceptionOf("void stopKept()"), "");
    EXPECT_TRUE(sound->stopped);
    // Dropping the script's global releases its reference, leaving only the test's.
    EXPECT_EQ(exceptionOf("void dropKept()"), "");
    EXPECT_EQ(sound->getRefCount(), 1);
}

TEST_F(GlobalsTest, PlaySoundWithoutAudioReturnsNull)
{
    // sounds.sound stays null here, so the handle the script kept is null and stopKept ends with
    // the engine's null pointer exception.
    ASSERT_TRUE(run("globals_sound"));
    EXPECT_THAT(log.take(), ElementsAre("sound true true"));
    EXPECT_EQ(exceptionOf("void stopKept()"), "Null pointer access");
}

} // namespace
} // namespace vorel
