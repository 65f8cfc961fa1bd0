// The game's window wherever it opens, end to end: on an X server without a
// window manager, which grants no full screen, and in a window a player
// resized, with the pointer and keys driven by real X events.

#include "tests/game/GameWindowFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace game_test;

class GameWindowSize : public GameWindowFixture {
protected:
    // Starts the game on the archive; windowed when the settings say so.
    void show(const std::string& archive, bool windowed)
    {
        game = std::make_unique<GameProcess>(archive);
        if (windowed) {
            vorel::State settings;
            settings.setBool("windowed", true);
            game->writeSettings(settings);
        }
        ASSERT_NO_FATAL_FAILURE(startAndFindWindow());
    }

    // Whether the log holds line within a few seconds.
    bool logged(const std::string& line)
    {
        return eventually([&] { return game->log().find(line + "\n") != std::string::npos; }, 20);
    }

    void resizeTo1024x768()
    {
        display->resize(window, 1024, 768);
        ASSERT_TRUE(logged("Resolution set to 1024x768 and viewport to 1024x576+0+96.")) << game->log();
    }

};

// Without a window manager the window keeps its 1280x720 client area, and the
// picture and the mouse follow it; later sizes letterbox.
TEST_F(GameWindowSize, AFullScreenThatIsNotGrantedShowsTheWholeFrameAndClicksHit)
{
    ASSERT_NO_FATAL_FAILURE(show(SAMPLE_ARCHIVE, false));
    const XDisplay::Area area = display->area(window);
    EXPECT_EQ(area.width, 1280);
    EXPECT_EQ(area.height, 720);
    EXPECT_EQ(waitForTheWholeFrame({0, 0, 1280, 720}), "");
    EXPECT_NE(game->log().find("Created D3D device 1280x720 Format: 22 Buffer count: 3 Fullscreen"),
              std::string::npos)
        << game->log();

    // The mouse is relative and starts in the middle; the key lies at
    // (420, 600) to (468, 624). The hero walks to it and takes it.
    display->movePointer(window, 444, 612);
    display->button(1, true);
    display->button(1, false);
    const fs::path save = game->saveFolder() / "quicksave.sav";
    EXPECT_TRUE(eventually(
        [&] {
            display->pressKey(window, XK_F5);
            return fs::exists(save) && readState(save).getBool("keyTaken");
        },
        60))
        << game->log();
    EXPECT_EQ(readState(save).inventory, std::vector<std::string>{"key"});

    ASSERT_NO_FATAL_FAILURE(resizeTo1024x768());
    EXPECT_EQ(waitForTheWholeFrame({0, 96, 1024, 576}), "");
    display->pressKey(window, XK_Escape);
    EXPECT_EQ(game->wait(), 0) << game->log();
}

struct Step {
    int rawX, rawY; // client pixels
    const char* move; // what the script logs
};

// Each move lands in a frame of its own, and a click follows it; the second
// move goes to the client position that the first one maps to.
TEST_F(GameWindowSize, AWindowedClientOf1024x768MapsMovesAndClicksThroughTheLetterbox)
{
    ASSERT_NO_FATAL_FAILURE(show(archive("input"), true));
    ASSERT_NO_FATAL_FAILURE(resizeTo1024x768());
    EXPECT_EQ(waitForTheWholeFrame({0, 96, 1024, 576}), "");

    const Step steps[] = {
        {100, 100, "125 5"},
        {125, 5, "156 -114"},
        {0, 96, "0 0"},
        {1023, 671, "1279 719"},
        {512, 384, "640 360"}, // the middle, where full screen would put the pointer back
        {355, 586, "444 613"}, // on the key
    };
    for (const Step& step : steps) {
        display->movePointer(window, step.rawX, step.rawY);
        ASSERT_TRUE(logged(std::string("move ") + step.move)) << step.move << "\n" << game->log();
        display->button(1, true);
        ASSERT_TRUE(logged(std::string("down ") + step.move + " 0")) << game->log();
        display->button(1, false);
        ASSERT_TRUE(logged(std::string("up ") + step.move + " 0")) << game->log();
    }
    EXPECT_EQ(game->log().find("hit key\n"), game->log().rfind("hit key\n"));
    EXPECT_NE(game->log().find("down 444 613 0\nhit key\n"), std::string::npos) << game->log();

    display->pressKey(window, XK_a);
    EXPECT_TRUE(logged("keyDown 65\nkeyUp 65")) << game->log();
    display->pressKey(window, XK_Escape);
    EXPECT_EQ(game->wait(), 0) << game->log();
    EXPECT_NE(game->log().find("keyUp 257\n"), std::string::npos) << game->log();
}

} // namespace
