// A desktop's everyday events end to end, on a private X server without a
// window manager: the pointer leaving the window, keyboards of other layouts,
// the window destroyed by another client and the X server going away.

#include "tests/game/GameProcess.h"
#include "tests/game/GameSupport.h"
#include "tests/game/XDisplay.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace game_test;

class DesktopEvents : public testing::Test {
protected:
    // Starts the input scenario, windowed or full screen, with the X keyboard
    // layout given (empty: the server's own).
    void show(bool windowed, const std::string& layout = "")
    {
        display.reset(); // before the server of an earlier game stops
        game = std::make_unique<GameProcess>(archive("input"));
        game->captureErrors();
        // Under the leak checker, its list of suppressions is not the game's output.
        if (const char* leaks = std::getenv("LSAN_OPTIONS"))
            game->setEnvironment("LSAN_OPTIONS", std::string(leaks) + ":print_suppressions=0");
        if (windowed) {
            vorel::State settings;
            settings.setBool("windowed", true);
            game->writeSettings(settings);
        }
        // Open before the layout changes: the server resets its keymap when
        // its last client leaves.
        display = std::make_unique<XDisplay>(game->server.name());
        if (!layout.empty()) {
            const std::string command = "setxkbmap -display " + game->server.name() + " " + layout;
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            // A connection of its own reads the new layout's key codes.
            display = std::make_unique<XDisplay>(game->server.name());
        }
        game->start();
        ASSERT_TRUE(eventually([&] { return (window = display->findWindow(title, game->id())) != 0; }))
            << game->log();
        ASSERT_TRUE(logged("Created D3D device ", 60)) << game->log();
    }

    // Whether the log holds text within the bound.
    bool logged(const std::string& text, int seconds = 20)
    {
        return eventually([&] { return game->log().find(text) != std::string::npos; }, seconds);
    }

    void quit()
    {
        display->pressKey(window, XK_Escape);
        EXPECT_EQ(game->wait(), 0) << game->log();
    }

    std::unique_ptr<GameProcess> game;
    std::unique_ptr<XDisplay> display;
    unsigned long window = 0;
};

// Windows sends no move when the pointer leaves a window it does not hold:
// the border point SDL reports then never reaches the scripts. With a button
// held, positions outside arrive.
TEST_F(DesktopEvents, LeavingTheWindowWithoutAButtonIsNoMove)
{
    ASSERT_NO_FATAL_FAILURE(show(true));
    display->focus(window);
    display->movePointer(window, 100, 100);
    ASSERT_TRUE(logged("move 100 100\n")) << game->log();
    display->movePointer(window, 1400, 800);
    // A key marks the frame that handled the leave.
    display->pressKey(window, XK_a);
    ASSERT_TRUE(logged("keyUp 65\n")) << game->log();
    display->movePointer(window, 200, 200);
    ASSERT_TRUE(logged("move 200 200\n")) << game->log();
    std::string log = game->log();
    const std::size_t from = log.find("move 100 100\n") + 1;
    EXPECT_EQ(log.substr(from, log.find("move 200 200\n") - from).find("move "), std::string::npos) << log;

    display->button(1, true);
    ASSERT_TRUE(logged("down 200 200 0\n")) << game->log();
    display->movePointer(window, 1400, 800);
    ASSERT_TRUE(logged("move 1400 800\n")) << game->log();
    display->button(1, false);
    ASSERT_TRUE(logged("up 1400 800 0\n")) << game->log();
    quit();
}

// The log from the line that starts with start on; empty without that line.
std::string logFrom(const std::string& log, const std::string& start)
{
    const std::size_t at = log.find(start);
    return at == std::string::npos ? std::string() : log.substr(at);
}

class DestroyedWindow : public DesktopEvents, public testing::WithParamInterface<bool> {};

// A window that another client destroys ends the game as a close does: the
// same log, nothing on stderr (no X error, no sound device left open).
TEST_P(DestroyedWindow, EndsTheGameThroughItsShutDown)
{
    ASSERT_NO_FATAL_FAILURE(show(GetParam()));
    display->requestClose(window);
    ASSERT_EQ(game->wait(30), 0) << game->log();
    const std::string closed = logFrom(game->log(), "Created window ");
    ASSERT_NE(closed, "");
    EXPECT_EQ(game->errors(), "");

    ASSERT_NO_FATAL_FAILURE(show(GetParam()));
    display->destroy(window);
    ASSERT_EQ(game->wait(30), 0) << game->errors() << game->log();
    EXPECT_EQ(logFrom(game->log(), "Created window "), closed);
    EXPECT_EQ(game->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Game, DestroyedWindow, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "Windowed" : "FullScreen"; });

class GoneXServer : public DesktopEvents, public testing::WithParamInterface<bool> {};

// An X server that goes away ends the game as Xlib does, with its line on
// stderr and status 1; nothing runs at exit while the game's other threads
// still run (OpenAL Soft's clean-up, which says so on stderr, aborted then).
TEST_P(GoneXServer, EndsTheGameWithXlibsLineOnly)
{
    ASSERT_NO_FATAL_FAILURE(show(GetParam()));
    display.reset();
    const std::string name = game->server.name();
    game->server.stop();
    ASSERT_EQ(game->wait(30), 1) << game->errors() << game->log();
    const std::string errors = game->errors();
    if (errors.rfind("XIO:  fatal IO error ", 0) == 0)
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    else
        EXPECT_EQ(errors, "X connection to " + name + " broken (explicit kill or server shutdown).\r\n");
}

INSTANTIATE_TEST_SUITE_P(Game, GoneXServer, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "Windowed" : "FullScreen"; });

struct LayoutKey {
    unsigned long symbol; // what the layout puts on the key
    int code; // what the scripts get
};

struct Layout {
    const char* name;
    std::vector<LayoutKey> keys;
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

class KeyboardLayouts : public DesktopEvents, public testing::WithParamInterface<Layout> {};

// A printable key gives the upper-case character the layout puts on it, a
// dead key its accent.
TEST_P(KeyboardLayouts, KeysGiveTheCharactersOfTheLayout)
{
    ASSERT_NO_FATAL_FAILURE(show(true, GetParam().name));
    for (const LayoutKey& key : GetParam().keys) {
        SCOPED_TRACE(key.code);
        const std::size_t before = game->log().size();
        display->pressKey(window, key.symbol);
        ASSERT_TRUE(eventually([&] { return game->log().find("keyUp ", before) != std::string::npos; }, 20))
            << game->log();
        EXPECT_EQ(logFrom(game->log().substr(before), "key"),
            "keyDown " + std::to_string(key.code) + "\nkeyUp " + std::to_string(key.code) + "\n");
    }
    quit();
}

INSTANTIATE_TEST_SUITE_P(Game, KeyboardLayouts,
    testing::Values(
        Layout{"us",
            {{XK_a, 65}, {XK_1, 49}, {XK_comma, 44}, {XK_grave, 96}, {XK_bracketleft, 91}, {XK_slash, 47},
                {XK_apostrophe, 39}}},
        Layout{"fr",
            {{XK_comma, 44}, {XK_m, 77}, {XK_a, 65}, {XK_q, 81}, {XK_semicolon, 59}, {XK_exclam, 33},
                {XK_ampersand, 38}, {XK_eacute, 201}, {XK_ugrave, 217}, {XK_dead_circumflex, 94}}},
        Layout{"de",
            {{XK_z, 90}, {XK_y, 89}, {XK_minus, 45}, {XK_numbersign, 35}, {XK_less, 60}, {XK_ssharp, 223},
                {XK_odiaeresis, 214}, {XK_dead_circumflex, 94}, {XK_dead_acute, 180}}}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

} // namespace
