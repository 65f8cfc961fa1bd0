// Script faults in the real game: scenario scripts over the sample game's
// assets, packed when the test runs, end in reported script exceptions and
// the game runs on until the scenario exits.

#include "tests/data/DataTestSupport.h"
#include "tests/game/GameProcess.h"
#include "tests/game/SampleScenario.h"

#include <gtest/gtest.h>


namespace {

namespace fs = std::filesystem;

// Recursion without end in main(), two chains of nested nodes deeper than
// any thread's stack, one built upwards and one downwards, that are drawn and
// then released, more parallel scripts than the game runs at once, and a
// room whose animation is malformed.
const char* const mainScript = R"(
int frames = 0;

void main()
{
    Node@ top = Node("link");
    top.addStaticSprite(StaticSprite("leaf", "rooms/garden/key"));
    for (int i = 0; i < 120000; i++) {
        Node@ link = Node("link");
        link.addNode(top);
        @top = link;
    }
    addNode(top);
    Node@ first = Node("link");
    Node@ bottom = first;
    for (int i = 0; i < 120000; i++) {
        Node@ link = Node("link");
        bottom.addNode(link);
        @bottom = link;
    }
    bottom.addStaticSprite(StaticSprite("leaf", "rooms/garden/key"));
    addNode(first);
    print("chains built");
    recurse();
}

void recurse()
{
    recurse();
}

void waits()
{
    while (true)
        yield();
}

void update(float tpf)
{
    frames++;
    if (frames == 2) {
        for (int i = 0; i < 20000; i++)
            p(waits);
        print("every parallel script launched");
    }
    if (frames == 3) {
        clearScene();
        print("chain released");
        loadRoom("rooms/broken");
    }
    if (frames == 5) {
        print("still running");
        exit();
    }
}
)";

const char* const brokenRoom = R"({"staticSprites": [{"name": "a", "texture": "rooms/garden/key", "x": 0, "y": 0,
    "z": 0, "width": 1, "height": 1}], "animatedSprites": [{"name": "b", "animation": "anims/broken", "x": 0,
    "y": 0, "z": 0, "width": 1, "height": 1}], "areas": [], "tintPoints": []})";

TEST(ScriptFaults, RecursionDeepNodesParallelScriptsAndABrokenRoomLeaveTheGameRunning)
{
    const vorel::test::TemporaryFolder folder;
    GameProcess game(game_test::packOverSample(folder.path, mainScript,
        {{"rooms/broken.rom", brokenRoom}, {"anims/broken.anm", R"({"loop": true, "frames": [{"name": "a"}]})"}})
            .string());
    game.setEnvironment("ALSOFT_DRIVERS", "null");
    game.start();
    ASSERT_EQ(game.wait(), 0) << game.log();
    const std::string log = game.log();
    std::size_t at = 0;
    for (const char* text : {"chains built\n", "The following exception occurred:\nStack overflow\n",
                             "The following exception occurred:\nCould not launch P-script: 10000 parallel scripts are "
                             "already running.\n",
                             "chain released\n", "The following exception occurred:\n", "still running\n"}) {
        at = log.find(text, at);
        ASSERT_NE(at, std::string::npos) << text << " missing, in order, from\n" << log.substr(0, 4000);
    }
    EXPECT_EQ(log.find("every parallel script launched"), std::string::npos);
}

} // namespace
