/*
 * Tests the ScriptModule host against byte code compiled from test scripts and packed into an
 * archive. The tests cover start-up, exception reports, room switches, parallel scripts,
 * allocation failures and shutdown. The fixture points the global core and scriptModule at its own
 * Core and host in SetUp and clears them in TearDown. start wraps the archive in a
 * MainEntryFileSystem whose main entry is the chosen script, and then runs init. After each entry
 * into the scripts, the helpers check that scriptCallStack is empty again. Tests that need a host
 * of their own swap both globals to it and restore the fixture's afterwards. log.take() is used
 * both to check the logged lines and to discard them.
 */
#include "core/Core.h"
#include "data/DesktopVorFileSystem.h"
#include "script/ScriptMemory.h"
#include "script/ScriptModule.h"
#include "tests/script/ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

using namespace AngelScript;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using testing::UnorderedElementsAreArray;
using testing::UnorderedElementsAre;

namespace vorel {
namespace {

using Lines = std::vector<std::string>;

// Byte code is compiled from tests/script/game and packed at build time.
class ScriptHostTest : public testing::Test {
protected:
    // Script interface functions reach the host through these globals, so they must point at the
    // fixture's objects before any script runs. Taking the log drops lines left from earlier.
    void SetUp() override
    {
        ::core = &engineCore;
        scriptModule = &host;
        log.take();
    }

    // The host is shut down before the call stack is checked, and the globals are cleared so
    // nothing later reaches the destroyed fixture.
    void TearDown() override
    {
        host.shutdown();
        EXPECT_THAT(scriptCallStack, IsEmpty());
        scriptModule = nullptr;
        ::core = nullptr;
    }

    // Runs init with the archive's entry scripts/<mainScript> as the main script.
    bool start(const std::string& mainScript)
    {
        // Each start replaces the wrapper, so its per-entry open counts begin at zero.
        files.emplace(archive, "scripts/" + mainScript);
        fileSystem = &*files;
        const bool started = host.init();
        // A non-empty call stack here would mean a script call was entered and never left.
        EXPECT_THAT(scriptCallStack, IsEmpty());
        return started;
    }

    void frame(float tpf = 0.0f)
    {
        // The frame time is stored before update so scripts that read it during the frame see this
        // tpf.
        engineCore.frameTime = tpf;
        host.update(tpf);
        EXPECT_THAT(scriptCallStack, IsEmpty());
    }

    void keyDown(int key)
    {
        engineCore.input.keyDown(key);
        EXPECT_THAT(scriptCallStack, IsEmpty());
    }

    void mouseDown(int button)
    {
        engineCore.input.mouseDown(10, 20, button);
        EXPECT_THAT(scriptCallStack, IsEmpty());
    }

    // A pScript without a module is shown as "none".
    std::string moduleName(asIScriptModule* module) const { return module ? module->GetName() : "none"; }

    Lines loadedModuleNames(const ScriptModule& module) const
    {
        Lines names;
        for (asIScriptModule* loaded : module.loadedModules)
            names.push_back(loaded->GetName());
        return names;
    }
    Lines loadedModuleNames() const { return loadedModuleNames(host); }

    // Gives one name per parallel script, in the host's own order, so tests can see which module
    // owns each one.
    Lines pScriptModuleNames(const ScriptModule& module) const
    {
        Lines names;
        for (const ScriptCall& pScript : module.pScripts)
            names.push_back(moduleName(pScript.module));
        return names;
    }
    Lines pScriptModuleNames() const { return pScriptModuleNames(host); }

    // A host of its own runs main_rooms for a frame, gets the keys that queue
    // the rooms, and runs the frame that switches; then check sees it.
    void switchInAFreshHost(const std::vector<int>& rooms, const std::function<void(ScriptModule&)>& check)
    {
        // The fresh Core and module replace the globals for the whole case; the fixture's are
        // restored at the end.
        Core caseCore(nullptr);
        ::core = &caseCore;
        ScriptModule module(&caseCore);
        scriptModule = &module;
        files.emplace(archive, "scripts/main_rooms");
        fileSystem = &*files;
        // The first update happens before the keys are sent; the log is then taken so check sees
        // only the switching frame and what follows it.
        if (module.init()) {
            module.update(0.0f);
            for (int room : rooms)
                caseCore.input.keyDown(room);
            log.take();
            module.update(0.0f);
            check(module);
        } else {
            ADD_FAILURE() << "main_rooms did not start";
        }
        // The module is shut down while the globals still point at it, and only then are the
        // fixture's restored.
        module.shutdown();
        scriptModule = &host;
        ::core = &engineCore;
    }

    bool moduleExists(const std::string& name) const
    {
        return host.engine->GetModule(name.c_str(), asGM_ONLY_IF_EXISTS) != nullptr;
    }

    test::DepthLog log;
    // The archive is the one packed at build time from tests/script/game.
    DesktopVorFileSystem archive{DesktopVorFileSystem::Location{VOREL_SCRIPT_TEST_ARCHIVE, ""}};
    std::optional<test::MainEntryFileSystem> files;
    Core engineCore{nullptr};
    ScriptModule host{&engineCore};
};

// Start-up

TEST_F(ScriptHostTest, MainThatThrowsIsReportedAndTheGameRunsOn)
{
    ASSERT_TRUE(start("main_throws"));
    // The report names the section and line, then the exception, then one tab-indented line per
    // call level.
    EXPECT_THAT(log.take(), ElementsAre("In section \"scripts/main_throws.as\" at line 4. The following exception "
                                        "occurred:\nDivide by zero\n"
                                        "\tscripts/main_throws.as -> void main() (line 4, column 5)\n"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("update"));
}

TEST_F(ScriptHostTest, RunawayRecursionIsAReportedExceptionAndTheGameRunsOn)
{
    ASSERT_TRUE(start("main_recursion"));
    const Lines lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& report = lines[0];
    EXPECT_THAT(report, StartsWith("In section \"scripts/main_recursion.as\" at line "));
    EXPECT_THAT(report, HasSubstr(". The following exception occurred:\nStack overflow\n"
                                  "\tscripts/main_recursion.as -> void recurse() (line "));
    EXPECT_THAT(report, EndsWith("\tscripts/main_recursion.as -> void main() (line 4, column 5)\n"));
    // Every level has its line, up to the engine's limit.
    const auto levels = std::count(report.begin(), report.end(), '\n') - 2;
    // The range allows one level either way around 10000 recursive calls plus main.
    EXPECT_GE(levels, 10000);
    EXPECT_LE(levels, 10001);
    frame();
    EXPECT_THAT(log.take(), ElementsAre("update"));
}

TEST_F(ScriptHostTest, MainWithoutCallbacksRunsOnlyMainAndItsParallelScripts)
{
    ASSERT_TRUE(start("main_without_callbacks"));
    EXPECT_THAT(log.take(), ElementsAre("main"));
    // Every frame also sends key and mouse events, but this main has no callbacks, so only its
    // parallel script logs; it logs in the first two frames and nothing in the third.
    for (int i = 1; i <= 3; ++i) {
        frame();
        keyDown(1);
        engineCore.input.keyUp(1);
        mouseDown(0);
        engineCore.input.mouseUp(10, 20, 0);
        engineCore.input.mouseMove(30, 40);
        if (i <= 2)
            EXPECT_THAT(log.take(), ElementsAre("sequence " + std::to_string(i)));
        else
            EXPECT_THAT(log.take(), IsEmpty());
    }
}

TEST_F(ScriptHostTest, ArchiveWithoutMainScriptStopsTheStart)
{
    // The archive is used directly, without a main entry, so "scripts/main" is looked up and is
    // not there.
    fileSystem = &archive;
    EXPECT_FALSE(host.init());
    EXPECT_THAT(log.take(), ElementsAre("Could not open scripts/main",
                                        "Script scripts/main does not exist in virtual filesystem.\n"));
}

TEST_F(ScriptHostTest, UnusableMainScriptStopsTheStart)
{
    struct Case {
        const char* mainScript;
        const char* lastLine;
    };
    const Case cases[] = {
        {"main_without_main", "The script must have the function 'void main()'. Please add it and try again.\n"},
        {"not_byte_code", "Please correct the errors in the script and try again.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainScript);
        // Each case gets its own Core and module so a failed init leaves nothing behind in the
        // fixture's host.
        Core caseCore(nullptr);
        ::core = &caseCore;
        ScriptModule module(&caseCore);
        scriptModule = &module;
        files.emplace(archive, std::string("scripts/") + c.mainScript);
        fileSystem = &*files;
        EXPECT_FALSE(module.init());
        const Lines lines = log.take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.lastLine);
        // A start that fails leaves no parallel scripts running.
        EXPECT_THAT(module.pScripts, IsEmpty());
    }
    scriptModule = &host;
    ::core = &engineCore;
}

// Registers after the built-in interface and compiles a line that the engine
// warns about.
class WarningExtension : public ScriptInitCallback {
public:
    void onScriptInit(asIScriptEngine* engine) override
    {
        // Finding a built-in function here shows that the callback runs after the script interface
        // is registered.
        sawBuiltInInterface = engine->GetGlobalFunctionByDecl("void setScript(const string& in)") != nullptr;
        ++calls;
        asIScriptModule* module = engine->GetModule("warning", asGM_ALWAYS_CREATE);
        // Assigning -1 to a uint makes the engine warn about the sign, and the host logs that
        // warning. The module is discarded at once, so it adds no module.
        module->AddScriptSection("warning", "void f() { uint u = -1; }");
        module->Build();
        engine->DiscardModule("warning");
    }
    bool sawBuiltInInterface = false;
    int calls = 0;
};

TEST_F(ScriptHostTest, InitCallbacksRunOnceAfterTheInterfaceAndWarningsAreLogged)
{
    WarningExtension extension;
    host.initCallbacks.push_back(&extension);
    ASSERT_TRUE(start("main_pscripts"));
    EXPECT_EQ(extension.calls, 1);
    EXPECT_TRUE(extension.sawBuiltInInterface);
    // The host empties its list once the callbacks have run.
    EXPECT_THAT(host.initCallbacks, IsEmpty());
    ASSERT_NE(host.stringArrayType, nullptr);
    EXPECT_EQ(host.engine->GetTypeDeclaration(host.stringArrayType->GetTypeId()), std::string("string[]"));
    const Lines lines = log.take();
    EXPECT_THAT(lines, testing::Contains("warning (row 1, column 21) : WARNING\n"
                                         "Implicit conversion changed sign of value\n"));
    // The engine adds an INFO line for the function that holds the warning.
    EXPECT_THAT(lines, testing::Contains(testing::StartsWith("warning (row 1, column 1) : INFO\n")));
}

// Reports

TEST_F(ScriptHostTest, ReportsListEveryLevelInnermostFirst)
{
    ASSERT_TRUE(start("main_stack"));
    // The stack is printed from inside logTwoLevels during main, with the innermost level first.
    EXPECT_THAT(log.take(), ElementsAre("Current call stack:\n"
                                        "\tscripts/main_stack.as -> void logTwoLevels() (line 8, column 5)\n"
                                        "\tscripts/main_stack.as -> void main() (line 3, column 5)\n"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("In section \"scripts/main_stack.as\" at line 24. The following exception "
                                        "occurred:\nDivide by zero\n"
                                        "\tscripts/main_stack.as -> void second() (line 24, column 5)\n"
                                        "\tscripts/main_stack.as -> void first() (line 18, column 5)\n"
                                        "\tscripts/main_stack.as -> void update(float tpf) (line 13, column 5)\n"));
}

TEST_F(ScriptHostTest, ExceptionInOnUnloadUsesTheShortReport)
{
    ASSERT_TRUE(start("main_rooms"));
    // Key 5 queues room_unload_throws for the first frame; key 1 then switches back to room A, and
    // the old room's onUnload divides by zero.
    keyDown(5);
    frame();
    keyDown(1);
    log.take();
    frame();
    // An exception in onUnload gives a one-line short report, and the switch to room A still
    // completes.
    EXPECT_THAT(log.take(), ElementsAre("Main update",
                                        "In section \"scripts/room_unload_throws.as\" at line 9. The following "
                                        "exception occurred: Divide by zero\n"
                                        "onUnload(line 9, column 5, section scripts/room_unload_throws.as)\n",
                                        "A onLoad 0"));
}

TEST_F(ScriptHostTest, ExceptionInOnLoadUsesTheStandardReportAndTheRoomRuns)
{
    ASSERT_TRUE(start("main_rooms"));
    frame();
    keyDown(8);
    log.take();
    // Key 8 loads room_load_throws; its onLoad throws, but the room stays current and its update
    // runs in the next frame.
    frame();
    EXPECT_THAT(log.take(), ElementsAre("Main update", "A onUnload",
                                        "In section \"scripts/room_load_throws.as\" at line 4. The following "
                                        "exception occurred:\nDivide by zero\n"
                                        "\tscripts/room_load_throws.as -> void onLoad() (line 4, column 5)\n"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("Main update", "L update"));
}

// Room switches

TEST_F(ScriptHostTest, ExceptionInMainsUpdateLeavesTheRoomsUpdate)
{
    ASSERT_TRUE(start("main_update_throws"));
    frame();
    log.take();
    frame();
    const Lines lines = log.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], StartsWith("In section \"scripts/main_update_throws.as\" at line 10."));
    EXPECT_EQ(lines[1], "B update");
}

TEST_F(ScriptHostTest, OnlyMainIsCalledBeforeTheFirstRoomIsLoaded)
{
    ASSERT_TRUE(start("main_rooms"));
    // Before the first frame no room is loaded, so only main receives the key; the first frame
    // loads room A, and after that keys reach main and then the room.
    keyDown(0);
    EXPECT_THAT(log.take(), ElementsAre("Main keyDown 0"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("Main update", "A onLoad 0"));
    keyDown(0);
    frame();
    EXPECT_THAT(log.take(), ElementsAre("Main keyDown 0", "A keyDown", "Main update", "A update"));
}

TEST_F(ScriptHostTest, SwitchFromMainUpdateHappensBeforeTheUpdateReturns)
{
    ASSERT_TRUE(start("main_rooms"));
    frame();
    keyDown(2);
    log.take();
    frame();
    mouseDown(0);
    // The switch to B completes inside the frame, so the mouse event right after it already
    // reaches B.
    EXPECT_THAT(log.take(), ElementsAre("Main update", "A onUnload", "B onLoad 0", "Main mouseDown", "B mouseDown"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("Main update", "B update"));
    // Room A's module is discarded when it is left, so only main and room B stay loaded.
    EXPECT_FALSE(moduleExists("scripts/room_a"));
    EXPECT_THAT(loadedModuleNames(), UnorderedElementsAre("Main", "scripts/room_b"));
}

TEST_F(ScriptHostTest, SwitchFromMainInputHappensAtTheEndOfTheNextUpdate)
{
    ASSERT_TRUE(start("main_rooms"));
    frame();
    log.take();
    mouseDown(2);
    // The switch asked for from main's input is only queued; the key after it reaches main alone,
    // and the switch happens in the next frame.
    EXPECT_THAT(log.take(), ElementsAre("Main mouseDown"));
    keyDown(0);
    EXPECT_THAT(log.take(), ElementsAre("Main keyDown 0"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("Main update", "A onUnload", "B onLoad 0"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("Main update", "B update"));
}

TEST_F(ScriptHostTest, SettingTheCurrentRoomAgainRestartsItWithoutReadingTheArchive)
{
    ASSERT_TRUE(start("main_rooms"));
    frame();
    asIScriptModule* roomA = host.sceneModule;
    keyDown(1);
    log.take();
    frame();
    // Switching to the current room runs onUnload and onLoad again on the same module, and the
    // archive entry was opened only once.
    EXPECT_THAT(log.take(), ElementsAre("Main update", "A onUnload", "A onLoad 0"));
    EXPECT_EQ(host.sceneModule, roomA);
    EXPECT_EQ(files->opens["scripts/room_a"], 1);
    EXPECT_THAT(loadedModuleNames(), UnorderedElementsAre("Main", "scripts/room_a"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("Main update", "A update"));
}

TEST_F(ScriptHostTest, ParallelScriptsOfTheRoomEndWithItAndMainsRunOn)
{
    ASSERT_TRUE(start("main_rooms"));
    frame();
    // Main's parallel scripts come first, then the room's; switching replaces only the room's, and
    // switching to the same room keeps one.
    EXPECT_THAT(pScriptModuleNames(), ElementsAre("Main", "scripts/room_a"));
    keyDown(2);
    frame();
    EXPECT_THAT(pScriptModuleNames(), ElementsAre("Main", "scripts/room_b"));
    keyDown(2);
    frame();
    EXPECT_THAT(pScriptModuleNames(), ElementsAre("Main", "scripts/room_b"));
}

TEST_F(ScriptHostTest, RejectedRoomLeavesNoRoomAndTheOldOneIsUnloaded)
{
    struct Case {
        int room;
        Lines lines;
    };
    // Room 3 has no onLoad, room 4 is missing from the archive, and room 6 names the main script.
    // In each case the error is logged before the old room's onUnload.
    const Case cases[] = {
        {3,
         {"Main update", "The script must have the function 'void onLoad()'. Please add it and try again.\n",
          "A onUnload"}},
        {4,
         {"Main update", "Could not open scripts/missing",
          "Script scripts/missing does not exist in virtual filesystem.\n", "A onUnload"}},
        {6, {"Main update", "Script Main is the main script and can not be a room script.\n", "A onUnload"}},
    };
    ASSERT_TRUE(start("main_rooms"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        // Room A is loaded again before each case, so every case starts by leaving a working room.
        keyDown(1);
        frame();
        keyDown(c.room);
        log.take();
        frame();
        EXPECT_THAT(log.take(), testing::ElementsAreArray(c.lines));
        EXPECT_EQ(host.sceneModule, nullptr);
        EXPECT_EQ(host.currentScript, "");
        EXPECT_THAT(loadedModuleNames(), ElementsAre("Main"));
        EXPECT_THAT(pScriptModuleNames(), ElementsAre("Main"));
        frame();
        mouseDown(0);
        EXPECT_THAT(log.take(), ElementsAre("Main update", "Main mouseDown"));
    }
    // A room that failed can be chosen again and is loaded anew.
    keyDown(3);
    frame();
    keyDown(1);
    frame();
    EXPECT_EQ(files->opens["scripts/room_without_onload"], 2);
    EXPECT_EQ(moduleName(host.sceneModule), "scripts/room_a");
}

TEST_F(ScriptHostTest, YieldInAGlobalOfARoomRejectsTheRoom)
{
    ASSERT_TRUE(start("main_rooms"));
    frame();
    keyDown(7);
    log.take();
    frame();
    const Lines lines = log.take();
    ASSERT_FALSE(lines.empty());
    // The error is the next to last line: the room is rejected before room A is unloaded, and its
    // module is removed.
    EXPECT_EQ(lines[lines.size() - 2], "Please correct the errors in the script and try again.\n");
    EXPECT_EQ(lines.back(), "A onUnload");
    EXPECT_FALSE(moduleExists("scripts/room_yields_in_global"));
}

TEST_F(ScriptHostTest, ParallelScriptStartedByAGlobalOfMainBelongsToMain)
{
    ASSERT_TRUE(start("main_p_in_global"));
    // The parallel script started by main's global belongs to Main, runs once in the first frame
    // and then ends.
    EXPECT_THAT(pScriptModuleNames(), ElementsAre("Main"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("sequence 1"));
    EXPECT_EQ(host.getNrPScripts(), 0);
}

TEST_F(ScriptHostTest, ParallelScriptsStartedByGlobalsOfARoomEndWithIt)
{
    ASSERT_TRUE(start("main_rooms"));
    frame();
    keyDown(9);
    log.take();
    frame();
    // The room's globals are initialised, logging "G sequence 1", before room A's onUnload.
    EXPECT_THAT(log.take(), ElementsAre("Main update", "G sequence 1", "A onUnload", "G onLoad"));
    EXPECT_THAT(pScriptModuleNames(), ElementsAre("Main", "scripts/room_p_in_global"));
    // Restarting the room initialises its globals anew, in place of the old script.
    keyDown(9);
    log.take();
    frame();
    EXPECT_THAT(log.take(), ElementsAre("Main update", "G sequence 1", "G onLoad"));
    EXPECT_THAT(pScriptModuleNames(), ElementsAre("Main", "scripts/room_p_in_global"));
    keyDown(1);
    log.take();
    frame();
    // After the switch to room A, room A's parallel script takes the place of G's in the list.
    EXPECT_THAT(log.take(), ElementsAre("Main update", "G sequence 1", "A onLoad 0"));
    EXPECT_THAT(pScriptModuleNames(), ElementsAre("Main", "scripts/room_a"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("Main update", "A update"));
}

TEST_F(ScriptHostTest, ParallelScriptsOfARoomThatIsNotSetEndWithIt)
{
    struct Case {
        std::vector<int> rooms;
        Lines lines;
        Lines pScripts;
    };
    // Room 10's global starts a parallel script and a later global fails; rooms 9 and 2 queued in
    // one frame mean room 2 replaces room 9.
    const Case cases[] = {
        {{10}, {"Main update"}, {"Main"}},                            // a later global fails
        {{9, 2}, {"Main update", "B update"}, {"Main", "scripts/room_b"}},  // replaced in the same frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rooms));
        // The check runs one more frame after the switching frame and expects neither
        // room_p_in_global module to remain.
        switchInAFreshHost(c.rooms, [&](ScriptModule& module) {
            log.take();
            module.update(0.0f);
            EXPECT_THAT(log.take(), testing::ElementsAreArray(c.lines));
            EXPECT_EQ(pScriptModuleNames(module), c.pScripts);
            EXPECT_FALSE(module.engine->GetModule("scripts/room_p_in_global", asGM_ONLY_IF_EXISTS));
            EXPECT_FALSE(module.engine->GetModule("scripts/room_p_in_global_fails", asGM_ONLY_IF_EXISTS));
        });
    }
}

TEST_F(ScriptHostTest, SeveralSwitchesInOneFramePerformTheLastOne)
{
    struct Case {
        std::vector<int> rooms;
        Lines lines;
        Lines loaded;
    };
    // Only room A's onUnload runs, once, before the last queued room loads. A rejected room
    // earlier in the frame still logs its error, and a last room that fails leaves only main
    // loaded.
    const Case cases[] = {
        {{2, 5}, {"A onUnload", "U onLoad"}, {"Main", "scripts/room_unload_throws"}},
        {{2, 1}, {"A onUnload", "A onLoad 0"}, {"Main", "scripts/room_a"}},
        {{1, 2}, {"A onUnload", "B onLoad 0"}, {"Main", "scripts/room_b"}},
        {{1, 1}, {"A onUnload", "A onLoad 0"}, {"Main", "scripts/room_a"}},
        {{3, 2}, {"The script must have the function 'void onLoad()'. Please add it and try again.\n", "A onUnload",
                  "B onLoad 0"},
         {"Main", "scripts/room_b"}},
        {{2, 4}, {"Could not open scripts/missing", "Script scripts/missing does not exist in virtual filesystem.\n",
                  "A onUnload"},
         {"Main"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rooms));
        switchInAFreshHost(c.rooms, [&](ScriptModule& module) {
            Lines expected{"Main update"};
            expected.insert(expected.end(), c.lines.begin(), c.lines.end());
            EXPECT_THAT(log.take(), testing::ElementsAreArray(expected));
            EXPECT_THAT(loadedModuleNames(module), UnorderedElementsAreArray(c.loaded));
            // The engine's module count matching the loaded list shows that no rejected or
            // replaced room left a module behind.
            EXPECT_EQ(module.engine->GetModuleCount(), c.loaded.size());
        });
    }
}

// Parallel scripts

TEST_F(ScriptHostTest, YieldingScriptIsResumedOncePerFrameUntilItEnds)
{
    ASSERT_TRUE(start("main_pscripts"));
    // The line from inside the parallel script is recorded one level deeper than main's "launched"
    // line.
    EXPECT_THAT(log.depths, ElementsAre(2, 1));
    EXPECT_THAT(log.take(), ElementsAre("sequence start", "launched 1"));
    const float frameTimes[] = {0.5f, 0.25f, 0.125f};
    // Each line carries the previous frame's time: the second frame, run with 0.25, logs 0.5. The
    // script is counted for two frames and has ended after the third.
    const char* lines[] = {"sequence 1 0", "sequence 2 0.5", "sequence 3 0.25"};
    for (int i = 0; i < 3; ++i) {
        frame(frameTimes[i]);
        EXPECT_THAT(log.take(), ElementsAre(lines[i]));
        EXPECT_EQ(host.getNrPScripts(), i < 2 ? 1 : 0);
    }
}

TEST_F(ScriptHostTest, AtMostOneParallelScriptEndsPerFrame)
{
    ASSERT_TRUE(start("main_pscripts_end"));
    // Three parallel scripts are ready to end, but each frame ends only one, so the count goes
    // from 3 to 2 and then to 0.
    EXPECT_THAT(log.take(), ElementsAre("never yields", "launched 3"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("first done"));
    EXPECT_EQ(host.getNrPScripts(), 2);
    frame();
    EXPECT_THAT(log.take(), ElementsAre("second done"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre("third done"));
    EXPECT_EQ(host.getNrPScripts(), 0);
}

TEST_F(ScriptHostTest, NestedParallelScriptsKeepTheCallStackBalanced)
{
    ASSERT_TRUE(start("main_pscripts_nested"));
    EXPECT_THAT(log.lines, ElementsAre("outer", "inner"));
    // The inner script is launched from inside the outer one, so its line is one level deeper.
    EXPECT_THAT(log.depths, ElementsAre(2, 3));
    EXPECT_THAT(pScriptModuleNames(), ElementsAre("Main", "Main"));
    log.take();
    // Inner suspended first, so it is resumed first; its end closes the step.
    frame();
    EXPECT_THAT(log.lines, ElementsAre("inner again"));
    EXPECT_THAT(log.depths, ElementsAre(1));
    EXPECT_THAT(pScriptModuleNames(), ElementsAre("Main"));
    log.take();
    frame();
    EXPECT_THAT(log.lines, ElementsAre("outer again",
                                       testing::StartsWith("In section \"scripts/main_pscripts_nested.as\"")));
    EXPECT_THAT(log.depths, ElementsAre(1, 0));
    EXPECT_EQ(host.getNrPScripts(), 0);
}

TEST_F(ScriptHostTest, LaunchingNullIsReportedWithTheCallersStack)
{
    ASSERT_TRUE(start("main_p_null"));
    // Launching null is an exception raised in main, reported with main's stack, and nothing is
    // added.
    EXPECT_THAT(log.take(), ElementsAre("In section \"scripts/main_p_null.as\" at line 4. The following exception "
                                        "occurred:\nCould not launch P-script.\n"
                                        "\tscripts/main_p_null.as -> void main() (line 4, column 5)\n"));
    EXPECT_EQ(host.getNrPScripts(), 0);
}

TEST_F(ScriptHostTest, ParallelScriptsPastTheLimitAreRefusedUntilOneEnds)
{
    ASSERT_TRUE(start("main_pscripts_limit"));
    // Main launches 10000 parallel scripts, and the next launch is refused with an exception; one
    // ends in the frame, so a key can launch one more, reaching 10000, and the following launch is
    // refused again.
    EXPECT_THAT(log.take(), ElementsAre("launched 10000",
                                        "In section \"scripts/main_pscripts_limit.as\" at line 6. The following "
                                        "exception occurred:\nCould not launch P-script: 10000 parallel scripts are "
                                        "already running.\n"
                                        "\tscripts/main_pscripts_limit.as -> void main() (line 6, column 5)\n"));
    frame();
    EXPECT_EQ(host.getNrPScripts(), 9999);
    keyDown(1);
    EXPECT_THAT(log.take(), ElementsAre("launched 10000"));
    keyDown(1);
    EXPECT_THAT(log.take(), ElementsAre(HasSubstr("Could not launch P-script: 10000 parallel scripts")));
    EXPECT_EQ(host.getNrPScripts(), 10000);
}

// Once armed by a line the script prints just before it launches a parallel
// script, the engine's allocation of that number fails: the first is the new
// context, the second the stack that Prepare gives it.
int allocationsUntilFailure = 0;

// Counts down only while armed and fails only on the call that reaches zero: armed with 2, the
// first call goes to 1 and succeeds, the second reaches 0 and fails.
void* failingScriptAllocation(std::size_t size)
{
    const bool fails = allocationsUntilFailure > 0 && --allocationsUntilFailure == 0;
    // Zeroed, as memory fresh from the system is: whether the engine can
    // release a context it could not prepare depends on a field it never set.
    return scriptMemoryOrFailure(fails ? nullptr : std::calloc(1, size), size);
}

class ArmingLog : public ILog {
public:
    explicit ArmingLog(ILog* next) : next(next) {}
    void log(const std::string& line) override
    {
        // Every logged line re-arms or disarms, so the arming lasts only until the script's next
        // log line.
        allocationsUntilFailure = line == "the first allocation fails"    ? 1
                                  : line == "the second allocation fails" ? 2
                                                                          : 0;
        next->log(line);
    }
    ILog* next;
};

TEST_F(ScriptHostTest, ParallelScriptWithoutMemoryForItsContextOrItsStackIsAnException)
{
    ASSERT_TRUE(start("main_p_no_memory"));
    // Key 1 arms a failure of the context allocation and key 3 a failure of the stack allocation;
    // key 2 at the end launches normally.
    for (const auto& [key, armed] : {std::pair{1, "the first allocation fails"}, {3, "the second allocation fails"}}) {
        SCOPED_TRACE(armed);
        ArmingLog arming(logger);
        logger = &arming;
        // The failing functions are set after start because init replaces whatever functions were
        // set before it.
        asSetGlobalMemoryFunctions(failingScriptAllocation, std::free);
        keyDown(key);
        useScriptMemory();
        // The logger is restored before the checks, since arming lives on this loop's stack.
        logger = arming.next;
        // Zero shows that the armed allocation was actually reached and failed.
        EXPECT_EQ(allocationsUntilFailure, 0);
        EXPECT_THAT(log.take(),
                    ElementsAre(armed, "In section \"scripts/main_p_no_memory.as\" at line 16. The following exception "
                                       "occurred:\nCould not launch P-script.\n\tscripts/main_p_no_memory.as -> "
                                       "void onKeyDown(int key) (line 16, column 5)\n"));
        EXPECT_EQ(host.getNrPScripts(), 0);
    }
    keyDown(2);
    EXPECT_THAT(log.take(), ElementsAre("launched 1"));
}

// Armed by an init callback, the engine's first allocation of a new context's
// stack fails; the callback gives the stack a size nothing else allocates.
constexpr std::size_t unusualStackSize = 40964;
bool stackAllocationArmed = false;

void* stackFailingAllocation(std::size_t size)
{
    // Only an allocation of exactly the unusual stack size fails, and only once, because the flag
    // is cleared at once.
    const bool fails = stackAllocationArmed && size == unusualStackSize;
    if (fails)
        stackAllocationArmed = false;
    return scriptMemoryOrFailure(fails ? nullptr : std::calloc(1, size), size);
}

class StackFailing : public ScriptInitCallback {
public:
    void onScriptInit(asIScriptEngine* engine) override
    {
        // Giving the stack this size lets the allocator tell the stack's allocation apart from
        // every other one.
        engine->SetEngineProperty(asEP_INIT_STACK_SIZE, unusualStackSize);
        stackAllocationArmed = true;
        asSetGlobalMemoryFunctions(stackFailingAllocation, std::free);
    }
};

TEST_F(ScriptHostTest, MainWhoseContextCannotBePreparedFailsTheStart)
{
    StackFailing failing;
    host.initCallbacks.push_back(&failing);
    EXPECT_FALSE(start("main_yield"));
    useScriptMemory();
    // The cleared flag shows that the stack allocation was reached during init.
    EXPECT_FALSE(stackAllocationArmed);
    EXPECT_THAT(log.take(),
                ElementsAre("Could not prepare the call of 'void main()': no memory for its script context.\n"));
    // The host records that it refused main's context and keeps no context.
    EXPECT_TRUE(host.mainContextRefused);
    EXPECT_EQ(host.context, nullptr);
}

// Memory functions set before the host starts: init replaces them with the
// host's, which make a context without memory an exception, not a crash.
int foreignAllocations = 0;

void* foreignAllocation(std::size_t size)
{
    ++foreignAllocations;
    return std::malloc(size);
}

TEST_F(ScriptHostTest, InitGivesTheEngineTheHostsMemoryFunctions)
{
    // If init kept these functions, the counter would grow when key 2 launches a script.
    asSetGlobalMemoryFunctions(foreignAllocation, std::free);
    ASSERT_TRUE(start("main_p_no_memory"));
    keyDown(2);
    EXPECT_THAT(log.take(), ElementsAre("launched 1"));
    EXPECT_EQ(foreignAllocations, 0);
}

TEST_F(ScriptHostTest, YieldOutsideAParallelScriptIsAnExceptionAndTheHostRunsOn)
{
    ASSERT_TRUE(start("main_yield"));
    const std::string report = "In section \"scripts/main_yield.as\" at line 4. The following exception occurred:\n"
                               "yield() can only be called by a parallel script.\n"
                               "\tscripts/main_yield.as -> void main() (line 4, column 5)\n";
    // Yield in main is reported as an exception, and later input and frames still reach the
    // script; the update's own yield is reported the same way.
    EXPECT_THAT(log.take(), ElementsAre("before", report));
    keyDown(7);
    EXPECT_THAT(log.take(), ElementsAre("keyDown 7"));
    frame();
    EXPECT_THAT(log.take(), ElementsAre(testing::HasSubstr("yield() can only be called by a parallel script.")));
    keyDown(8);
    EXPECT_THAT(log.take(), ElementsAre("keyDown 8"));
    EXPECT_EQ(host.getNrPScripts(), 0);
}

TEST_F(ScriptHostTest, ShutdownReleasesEverything)
{
    ASSERT_TRUE(start("main_rooms"));
    frame();
    keyDown(2);
    // Shutdown comes right after a key that queues a switch, with no frame in between, and still
    // leaves no engine, context, parallel script or loaded module.
    host.shutdown();
    EXPECT_EQ(host.engine, nullptr);
    EXPECT_EQ(host.context, nullptr);
    EXPECT_THAT(host.pScripts, IsEmpty());
    EXPECT_THAT(host.loadedModules, IsEmpty());
}

} // namespace
} // namespace vorel
