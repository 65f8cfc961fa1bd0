// The game's window wherever it opens, end to end: on an X server without a
// window manager, which grants no full screen, and in a window a player
// resized, with the pointer and keys driven by real X events.

#include "tests/game/GameProcess.h"
#include "tests/game/GameSupport.h"
#include "tests/game/XDisplay.h"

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

struct Rgb {
    int r, g, b;
};

// Places of the garden whose colour is known, in virtual-screen coordinates.
struct Landmark {
    const char* name;
    int x, y;
    Rgb colour;
};

const Landmark landmarks[] = {
    {"sun", 180, 110, {255, 226, 120}},
    {"door", 900, 360, {128, 82, 44}},
    {"bush", 10, 700, {40, 96, 40}},
    {"grass", 1275, 715, {59, 119, 44}},
};

// The virtual point (x, y) in a window whose letterboxed viewport is given.
struct Viewport {
    int x, y, width, height;
    int windowX(int x) const { return this->x + x * width / 1280; }
    int windowY(int y) const { return this->y + y * height / 720; }
};

bool near(std::uint32_t pixel, Rgb c)
{
    const int r = static_cast<int>(pixel >> 16 & 0xFF), g = static_cast<int>(pixel >> 8 & 0xFF),
              b = static_cast<int>(pixel & 0xFF);
    return std::abs(r - c.r) <= 6 && std::abs(g - c.g) <= 6 && std::abs(b - c.b) <= 6;
}

// What is wrong with the picture: a landmark out of place or a bar that is not
// black; empty when the whole frame shows in the viewport.
std::string wrongInPicture(const XDisplay::Picture& picture, const Viewport& viewport)
{
    if (picture.width != viewport.x * 2 + viewport.width || picture.height != viewport.y * 2 + viewport.height)
        return "picture of " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
    const auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y) * picture.width + x]; };
    for (const Landmark& l : landmarks) {
        if (!near(at(viewport.windowX(l.x), viewport.windowY(l.y)), l.colour))
            return std::string(l.name) + " not in place";
    }
    const int middleX = picture.width / 2;
    for (int y : {0, viewport.y - 1, viewport.y + viewport.height, picture.height - 1}) {
        if (y >= 0 && y < picture.height && (y < viewport.y || y >= viewport.y + viewport.height)
            && at(middleX, y) != 0)
            return "no black bar at row " + std::to_string(y);
    }
    return {};
}

class GameWindowSize : public testing::Test {
protected:
    // Starts the game on the archive; windowed when the settings say so.
    void show(const std::string& archive, bool windowed)
    {
        game = std::make_unique<GameProcess>(archive);
        if (windowed) {
            vorel::State settings;
            settings.setBool("windowed", true);
            fs::create_directories(game->saveFolder());
            vorel::test::writeBytes((game->saveFolder() / "settings.cfg").string(),
                *vorel::encodeStateFile(settings));
        }
        game->start();
        display = std::make_unique<XDisplay>(game->server.name());
        ASSERT_TRUE(eventually([&] { return (window = display->findWindow(title, game->id())) != 0; }))
            << game->log();
    }

    // Waits until the whole frame shows in the viewport (the intro video,
    // where there is one, has ended); what is wrong when it never does.
    std::string waitForTheWholeFrame(const Viewport& viewport)
    {
        std::string wrong;
        eventually([&] { return (wrong = wrongInPicture(display->capture(window), viewport)).empty(); }, 60);
        return wrong;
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

    std::unique_ptr<GameProcess> game;
    std::unique_ptr<XDisplay> display;
    unsigned long window = 0;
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
