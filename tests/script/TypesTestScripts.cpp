/*
 * Runs the scripts of the types test directory inside a fully initialised ScriptModule, then
 * checks from C++ what they did to the scene, path finder, text blocks, sound, tint point and
 * settings. Each test loads one script together with check.as into a module named types, runs its
 * functions one at a time, and inspects the native objects and their reference counts. SetUp wires
 * the fixture's objects into the globals the module reads before init and registers extra
 * functions through the init callback; TearDown shuts the module down and unsets those globals.
 * The last test compares the printed interface with the listed one.
 */
#include "core/Core.h"
#include "data/DesktopVorFileSystem.h"
#include "scene/AnimatedSprite.h"
#include "scene/Pathfinder.h"
#include "scene/Scene.h"
#include "scene/StandardAnimation.h"
#include "scene/StaticSprite.h"
#include "script/ScriptAdapter.h"
#include "script/ScriptModule.h"
#include "tests/scene/RecordingRenderer.h"
#include "tests/script/TypesDoubles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

using namespace AngelScript;
using testing::ElementsAre;
using testing::IsEmpty;

namespace vorel {
namespace {

// Names come out in the node's own order, so tests check ordering as well as membership.
std::vector<std::string> childNames(const SceneNode& node)
{
    std::vector<std::string> names;
    for (const RCRef<SceneElement>& child : node.getChildren())
        names.push_back(child->getName());
    return names;
}

std::vector<ControllerType> controllerTypes(const SceneElement& element)
{
    std::vector<ControllerType> types;
    for (const RCRef<IController>& controller : element.getControllers())
        types.push_back(controller->getType());
    return types;
}

// What the sprite scripts set through every placement and colour property.
void expectPlacedAndColoured(Drawable& sprite)
{
    EXPECT_EQ(sprite.getX(), 11.0f);
    EXPECT_EQ(sprite.getY(), 22.0f);
    EXPECT_EQ(sprite.getZ(), 3.0f);
    EXPECT_EQ(sprite.getAlpha(), 0.5f);
    EXPECT_EQ(sprite.getWidth(), 40.0f);
    EXPECT_EQ(sprite.getHeight(), 30.0f);
    EXPECT_FALSE(sprite.isVisible());
    EXPECT_EQ(sprite.getOffsetX(), 4.0f);
    EXPECT_EQ(sprite.getOffsetY(), 5.0f);
    EXPECT_EQ(sprite.getScaleX(), 6.0f);
    EXPECT_EQ(sprite.getScaleY(), 7.0f);
    EXPECT_EQ(sprite.getBrightness(), 0.9f);
    EXPECT_EQ(sprite.getContrast(), 1.1f);
    EXPECT_EQ(sprite.getSaturation(), 0.8f);
    EXPECT_EQ(sprite.getRed(), 0.1f);
    EXPECT_EQ(sprite.getGreen(), 0.2f);
    EXPECT_EQ(sprite.getBlue(), 0.3f);
    EXPECT_EQ(sprite.getTintRed(), 0.4f);
    EXPECT_EQ(sprite.getTintGreen(), 0.5f);
    EXPECT_EQ(sprite.getTintBlue(), 0.6f);
    EXPECT_EQ(sprite.getTintAmount(), 0.7f);
    EXPECT_TRUE(sprite.getFilter());
    // ElementsAre demands exactly these three controllers, in this order.
    EXPECT_THAT(controllerTypes(sprite),
                ElementsAre(ControllerType::MoveTo, ControllerType::ScaleTo, ControllerType::FadeTo));
}

// The real script module with a scene, a path finder, a text factory and
// settings; the scripts of tests/script/types are built in its engine, which
// also offers them what no registered function returns: the scene's root, a
// tint point, a sound, and a watch on a scene element's deletion.
class TypesScriptTest : public testing::Test, public ScriptInitCallback {
protected:
    void SetUp() override
    {
        // Lets the static generic callbacks, which get no fixture, reach this one.
        current = this;
        ::core = &engineCore;
        scriptModule = &host;
        ::pathfinder = &paths;
        scene->root = new SceneNode("RootNode");
        scene->width = 1280.0f;
        scene->height = 720.0f;
        renderer.setScene(scene.get());
        // A rectangle from (10,10) to (110,60) with scales 0.5 to 2.0, stored in the scene as the
        // area floor.
        for (glm::vec2 corner : {glm::vec2{10, 10}, glm::vec2{110, 10}, glm::vec2{110, 60}, glm::vec2{10, 60}})
            floor->addPoint(corner);
        floor->setMinScale(0.5f);
        floor->setMaxScale(2.0f);
        scene->areas["floor"] = floor.get();
        // Serves the archive entry scripts/types_main wherever scripts/main is asked for; it must
        // be in place before init opens the main script.
        files.emplace(archive, "scripts/types_main");
        fileSystem = &*files;
        // The callback must be pushed before init so that onScriptInit runs during it; the first
        // take drops earlier lines, and the second requires init to log nothing.
        host.initCallbacks.push_back(this);
        log.take();
        ASSERT_TRUE(host.init());
        EXPECT_THAT(log.take(), IsEmpty());
    }

    void TearDown() override
    {
        // Shutdown runs while the globals still point at the fixture's objects; the members, the
        // text factory double among them, are destroyed afterwards in reverse order.
        host.shutdown();
        scriptModule = nullptr;
        ::core = nullptr;
        ::pathfinder = nullptr;
        fileSystem = nullptr;
        current = nullptr;
    }

    void onScriptInit(asIScriptEngine* engine) override
    {
        engine->RegisterGlobalFunction("Node@ testRoot()", asFUNCTION(testRoot), asCALL_GENERIC);
        engine->RegisterGlobalFunction("TintPoint@ testTintPoint()", asFUNCTION(testTintPoint), asCALL_GENERIC);
        engine->RegisterGlobalFunction("Sound@ testSound()", asFUNCTION(testSound), asCALL_GENERIC);
        for (const char* declaration :
             {"void testWatch(StaticSprite@)", "void testWatch(AnimatedSprite@)", "void testWatch(Node@)"})
            engine->RegisterGlobalFunction(declaration, asFUNCTION(testWatch), asCALL_GENERIC);
    }

    // Each hands a fixture object to the script through returnHandle, which adds the script's
    // reference, so the fixture's RCRef stays the other owner.
    static void testRoot(asIScriptGeneric* generic) { returnHandle(generic, current->scene->root.get()); }
    static void testTintPoint(asIScriptGeneric* generic) { returnHandle(generic, current->tint.get()); }
    static void testSound(asIScriptGeneric* generic) { returnHandle(generic, current->sound.get()); }
    static void testWatch(asIScriptGeneric* generic)
    {
        PassedHandle<SceneElement> element(generic, 0);
        // One generic function serves all three declarations, since each passes a scene element as
        // argument 0; the added controller sets watchedDeleted when the element destroys it.
        element->addController(new test::WatchController(current->watchedDeleted));
    }

    static std::string source(const std::string& name)
    {
        std::ifstream file(VOREL_SCRIPT_TEST_SOURCES "/types/" + name);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Builds the script, with the checks, as the module "types".
    void load(const std::string& script)
    {
        // asGM_ALWAYS_CREATE discards the previous types module, so the functions and globals of
        // an earlier load are gone; check.as is compiled along with each script, and a failed
        // build prints what was logged.
        module = host.engine->GetModule("types", asGM_ALWAYS_CREATE);
        module->AddScriptSection("check.as", source("check.as").c_str());
        module->AddScriptSection(script.c_str(), source(script).c_str());
        ASSERT_GE(module->Build(), 0) << testing::PrintToString(log.take());
    }

    // Runs the script function; the text of the exception that ended it, or "".
    std::string run(const std::string& function)
    {
        asIScriptFunction* entry = module->GetFunctionByName(function.c_str());
        EXPECT_NE(entry, nullptr) << function;
        // A missing function fails the test and returns a text that also fails runChecked.
        if (!entry)
            return "no function";
        asIScriptContext* context = host.engine->CreateContext();
        context->Prepare(entry);
        std::string exception;
        // Only an exception yields a text; finishing, or any other end, returns the empty string.
        if (executeScriptCall(context, module) == asEXECUTION_EXCEPTION)
            exception = context->GetExceptionString();
        context->Release();
        return exception;
    }

    // Runs the function; it must end normally with all its checks met.
    void runChecked(const std::string& function)
    {
        EXPECT_EQ(run(function), "") << function;
        // Any line logged during the call counts as a failure.
        EXPECT_THAT(log.take(), IsEmpty()) << function;
    }

    SceneElement* rootChild(const std::string& name) { return scene->root->findChild(name); }

    // SetUp sets it and TearDown clears it.
    static inline TypesScriptTest* current = nullptr;

    test::DepthLog log;
    test::RecordingRenderer renderer;
    // These are shared with the scripts through reference counting, so tests compare their counts
    // with the references they expect.
    RCRef<Scene> scene{new Scene};
    RCRef<Polygon> floor{new Polygon};
    Pathfinder paths;
    test::TextFactoryDouble texts;
    RCRef<TintPoint> tint{new TintPoint("lamp")};
    RCRef<test::FinishingSound> sound{new test::FinishingSound};
    bool watchedDeleted = false;
    DesktopVorFileSystem archive{DesktopVorFileSystem::Location{VOREL_SCRIPT_TEST_ARCHIVE, ""}};
    std::optional<test::SettingsFileSystem> files;
    Core engineCore{nullptr};
    // Declared after engineCore, which it is built on, so it is destroyed first.
    ScriptModule host{&engineCore};
    asIScriptModule* module = nullptr;
};

TEST_F(TypesScriptTest, PolygonsComeFromTheSceneAndFeedThePathfinder)
{
    load("polygon.as");
    runChecked("readAreas");
    EXPECT_EQ(floor->getRefCount(), 2); // the scene's and the test's

    runChecked("addFloorTwice");
    ASSERT_EQ(paths.getWalkableAreas().size(), 2u);
    EXPECT_EQ(paths.getWalkableAreas()[0].get(), floor.get());
    EXPECT_EQ(paths.getWalkableAreas()[1].get(), floor.get());
    // The same polygon twice in the path finder: the scene's, the test's and two path-finder
    // references make 4.
    EXPECT_EQ(floor->getRefCount(), 4);

    runChecked("clearAreas");
    EXPECT_THAT(paths.getWalkableAreas(), IsEmpty());
    // Clearing gives both path-finder references back.
    EXPECT_EQ(floor->getRefCount(), 2);
}

TEST_F(TypesScriptTest, TintPointSettersStoreAndYieldZero)
{
    float value = 1.0f;
    // Fields get the values 1 to 10 in this order, x being 1 and tintAmount 10, so readPoint can
    // tell them apart.
    for (float* field : {&tint->x, &tint->y, &tint->value, &tint->parameters.red, &tint->parameters.green,
                         &tint->parameters.blue, &tint->parameters.tintRed, &tint->parameters.tintGreen,
                         &tint->parameters.tintBlue, &tint->parameters.tintAmount})
        *field = value++;
    load("tintpoint.as");
    runChecked("readPoint");
    runChecked("writePoint");
    EXPECT_EQ(tint->x, 0.5f);
    EXPECT_EQ(tint->y, 0.25f);
    EXPECT_EQ(tint->value, 0.125f);
    EXPECT_EQ(tint->parameters.red, 0.5f);
    EXPECT_EQ(tint->parameters.green, 0.25f);
    EXPECT_EQ(tint->parameters.blue, 0.125f);
    EXPECT_EQ(tint->parameters.tintRed, 0.5f);
    EXPECT_EQ(tint->parameters.tintGreen, 0.25f);
    EXPECT_EQ(tint->parameters.tintBlue, 0.125f);
    EXPECT_EQ(tint->parameters.tintAmount, 0.75f);
    // Only the fixture's reference is left; every handle testTintPoint returned was released.
    EXPECT_EQ(tint->getRefCount(), 1);
}

TEST_F(TypesScriptTest, StaticSpriteMethodsReachTheSprite)
{
    load("static.as");
    runChecked("makeDoor");
    // dynamic_cast also checks that the child the script made is a StaticSprite.
    auto* door = dynamic_cast<StaticSprite*>(rootChild("door"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->getTextureName(), "rooms/door_open");
    expectPlacedAndColoured(*door);

    runChecked("clearControllers");
    EXPECT_THAT(door->getControllers(), IsEmpty());

    runChecked("detachDoor");
    EXPECT_EQ(rootChild("door"), nullptr);
    EXPECT_EQ(door->getParent(), nullptr);
    EXPECT_EQ(door->getRefCount(), 1); // the script's global handle
}

TEST_F(TypesScriptTest, AnimatedSpriteMethodsReachTheSpriteAndItsAnimation)
{
    load("animated.as");
    runChecked("makeWalker");
    auto* walker = dynamic_cast<AnimatedSprite*>(rootChild("walker"));
    ASSERT_NE(walker, nullptr);
    expectPlacedAndColoured(*walker);
    // The renderer must have been asked for the three frames; other requests may come with them.
    EXPECT_THAT(renderer.requests, testing::IsSupersetOf({"walk1", "walk2", "walk3"}));

    runChecked("pauseWalker");
    auto* animation = dynamic_cast<StandardAnimation*>(walker->getAnimation());
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->isPlaying());
    runChecked("playWalker");
    EXPECT_TRUE(animation->isPlaying());

    runChecked("switchAnimation");
    runChecked("clearControllers");
    EXPECT_THAT(walker->getControllers(), IsEmpty());
    runChecked("detachWalker");
    EXPECT_EQ(rootChild("walker"), nullptr);
}

// A malformed animation ends the script's call with the reader's message.
TEST_F(TypesScriptTest, MalformedAnimationRaisesAndLeavesTheSpriteAlone)
{
    load("animated.as");
    runChecked("makeWalker");
    // Both the factory and the setter must throw this same text and log nothing.
    const std::string malformed = "Malformed animation anims/types_noloop: no \"loop\"";
    EXPECT_EQ(run("malformedFactory"), malformed);
    EXPECT_EQ(run("malformedAnimation"), malformed);
    EXPECT_THAT(log.take(), IsEmpty());
    auto* walker = dynamic_cast<AnimatedSprite*>(rootChild("walker"));
    ASSERT_NE(walker, nullptr);
    // The failed setter leaves the walker on the animation makeWalker gave it.
    EXPECT_EQ(walker->getAnimationName(), "anims/types_walk");
}

TEST_F(TypesScriptTest, NodeMethodsPlaceAndMoveChildren)
{
    load("node.as");
    runChecked("makeGroup");
    auto* group = dynamic_cast<SceneNode*>(rootChild("group"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getX(), 5.0f);
    EXPECT_EQ(group->getY(), 6.0f);
    EXPECT_EQ(group->getScaleX(), 2.0f);
    EXPECT_EQ(group->getScaleY(), 3.0f);
    // Children keep the order in which they were added.
    EXPECT_THAT(childNames(*group), ElementsAre("door", "walker", "inner"));

    runChecked("moveDoorToRoot");
    EXPECT_THAT(childNames(*group), ElementsAre("walker", "inner"));
    // Moving the door takes it out of the group and appends it to the root after group.
    EXPECT_THAT(childNames(*scene->root), ElementsAre("group", "door"));

    // The door is no child of the group any more: removing it changes nothing.
    runChecked("removeChildren");
    EXPECT_THAT(childNames(*group), IsEmpty());
    EXPECT_THAT(childNames(*scene->root), ElementsAre("group", "door"));
}

TEST_F(TypesScriptTest, NullHandlesRaiseTheirTextAndChangeNothing)
{
    load("node.as");
    runChecked("makeGroup");
    auto* group = dynamic_cast<SceneNode*>(rootChild("group"));
    ASSERT_NE(group, nullptr);
    const std::string added = "Called addChild on SceneNode with NULL reference.";
    const std::string removed = "Called removeChild on SceneNode with NULL reference.";
    // text refers to added or removed, which outlive the loop.
    const struct {
        const char* function;
        const std::string& text;
    } cases[] = {
        {"addNullStaticSprite", added},        {"addNullAnimatedSprite", added},
        {"addNullNode", added},                {"removeNullNode", removed},
        {"removeNullStaticSprite", removed},   {"removeNullAnimatedSprite", removed},
    };
    // Each null call must raise and leave the group exactly as makeGroup built it.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.function), c.text) << c.function;
        EXPECT_THAT(childNames(*group), ElementsAre("door", "walker", "inner")) << c.function;
    }

    // This load replaces the node module, so only polygon.as functions can run from here on.
    load("polygon.as");
    EXPECT_EQ(run("addNullArea"), "Called addWalkableArea with NULL reference.");
    EXPECT_THAT(paths.getWalkableAreas(), IsEmpty());
    EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(TypesScriptTest, ScriptMadeObjectsLiveAsLongAsSomeoneHoldsThem)
{
    // Each script drops an object it watched; the watch controller's destructor proves the object
    // went with its last handle.
    for (const char* script : {"static.as", "animated.as", "node.as"}) {
        watchedDeleted = false;
        load(script);
        runChecked("dropLoose");
        EXPECT_TRUE(watchedDeleted) << script;
    }

    watchedDeleted = false;
    load("static.as");
    runChecked("keepAdded");
    EXPECT_FALSE(watchedDeleted);
    ASSERT_NE(rootChild("kept"), nullptr);
    // After the script has run, the root's reference is the only one left.
    EXPECT_EQ(rootChild("kept")->getRefCount(), 1);

    load("text.as");
    runChecked("dropLoose");
    // No text block made by a script outlives its handles.
    EXPECT_EQ(texts.live, 0);
}

TEST_F(TypesScriptTest, TextFactoriesAndProperties)
{
    load("text.as");
    runChecked("makeTexts");
    EXPECT_EQ(texts.live, 1); // the four-argument one was dropped
    TextBlock* label = texts.last;
    EXPECT_EQ(label->text, "label");
    EXPECT_EQ(label->x, 10.0f);
    EXPECT_EQ(label->y, 20.0f);
    EXPECT_EQ(label->maxWidth, 400.0f);
    EXPECT_EQ(label->verticalAlignment, Align::BOTTOM);
    EXPECT_EQ(label->horizontalAlignment, Align::CENTER);

    // Applied when drawing: the block stays clean.
    label->dirty = false;
    runChecked("placeLabel");
    EXPECT_EQ(label->x, 30.0f);
    EXPECT_EQ(label->y, 40.0f);
    EXPECT_EQ(label->alpha, 0.5f);
    EXPECT_FALSE(label->visible);
    EXPECT_EQ(label->verticalAlignment, Align::CENTER);
    EXPECT_FALSE(label->dirty);

    // The colours end at 1.0, and the block still stays clean.
    runChecked("nudgeColours");
    EXPECT_EQ(label->red, 1.0f);
    EXPECT_EQ(label->green, 1.0f);
    EXPECT_EQ(label->blue, 1.0f);
    EXPECT_FALSE(label->dirty);

    // dirty is reset before each function, so each one alone must mark the block; the values
    // checked after the loop are the ones these four set.
    for (const char* function : {"setRed", "setGreen", "setBlue", "setHAlign"}) {
        label->dirty = false;
        runChecked(function);
        EXPECT_TRUE(label->dirty) << function;
    }
    EXPECT_EQ(label->red, 0.5f);
    EXPECT_EQ(label->green, 0.25f);
    EXPECT_EQ(label->blue, 0.125f);
    EXPECT_EQ(label->horizontalAlignment, Align::RIGHT);
}

TEST_F(TypesScriptTest, SoundsStopAndReportTheirEnd)
{
    load("settings.as");
    runChecked("stopSound");
    EXPECT_TRUE(sound->stopped);
    // Set from C++ between the two calls, so soundFinished sees the change.
    sound->finished = true;
    runChecked("soundFinished");
    // Only the fixture's reference remains once the handles from testSound are released.
    EXPECT_EQ(sound->getRefCount(), 1);
}

TEST_F(TypesScriptTest, StateMethodsChangeTheSettingsNeverTheGameState)
{
    files->settings.setInt("volume", 3);
    host.state.setInt("volume", 1);
    // A copy to compare against: the script may change only the settings.
    const State game = host.state;
    load("settings.as");
    runChecked("settings");
    EXPECT_EQ(files->settings.getInt("volume"), 7);
    EXPECT_EQ(files->settings.getFloat("gamma"), 1.5f);
    EXPECT_EQ(files->settings.getString("language"), "de");
    EXPECT_TRUE(files->settings.getBool("subtitles"));
    // saveSettings reached the file system exactly once.
    EXPECT_EQ(files->saves, 1);
    EXPECT_EQ(host.state, game);
}

// A script reaches the settings only through getSettings' reference.
TEST_F(TypesScriptTest, StateHasNoHandleAndNoFactory)
{
    // Each declaration must fail to build; the throwaway module is discarded after each attempt.
    for (const char* code : {"void f() { State@ settings; }", "void f() { State settings; }"}) {
        asIScriptModule* attempt = host.engine->GetModule("attempt", asGM_ALWAYS_CREATE);
        attempt->AddScriptSection("attempt", code);
        EXPECT_LT(attempt->Build(), 0) << code;
        attempt->Discard();
    }
    // Drops the lines the failed builds logged.
    log.take();
}

// The types' block of the printed interface, from Polygon to saveSettings, is
// the interface list's, line for line.
TEST(TypesInterfaceTest, TypeBlockIsRegisteredAsListed)
{
    // Collects the lines from type Polygon through the saveSettings function, both included.
    // Numbered lines lose everything up to their first tab, so 12, a tab and
    // type\tPolygon\tasOBJ_REF become type\tPolygon\tasOBJ_REF; a line with no tab is kept whole,
    // since npos + 1 is 0.
    auto block = [](std::istream& in, bool numbered) {
        std::vector<std::string> lines;
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            if (numbered)
                line = line.substr(line.find('\t') + 1);
            inside = inside || line == "type\tPolygon\tasOBJ_REF";
            if (inside)
                lines.push_back(line);
            if (line == "function\t\tvoid saveSettings()")
                break;
        }
        return lines;
    };
    std::ifstream listFile(VOREL_SCRIPT_TEST_SOURCES "/script-interface.tsv");
    std::ifstream printedFile(VOREL_SCRIPT_TEST_INTERFACE);
    const std::vector<std::string> listed = block(listFile, true);
    // A count of 226 shows the listed block was found whole before the two are compared; the
    // printed file carries no numbers.
    ASSERT_EQ(listed.size(), 226u);
    EXPECT_EQ(block(printedFile, false), listed);
}

} // namespace
} // namespace vorel
