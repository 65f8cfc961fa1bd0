// The game in full screen on desktops of other sizes than its settings', end
// to end: with a window manager that grants the full screen (the picture
// letterboxed at its own aspect, the pointer relative at the picture's
// scale, focus moving away and back), and without one on a desktop smaller
// than the window.

#include "tests/game/GameWindowFixture.h"
#include "tests/game/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace game_test;

struct Settings {
    bool windowed = false;
    int width = 0; // 0: the desktop's size
    int height = 0;
};

class GameOnADesktop : public GameWindowFixture {
protected:
    // Starts the game on the archive "input", which logs every mouse event,
    // on a screen of that size, with a window manager when asked.
    void start(const Settings& settings, bool windowManager, int screenWidth = 1920, int screenHeight = 1080,
        const std::string& managerProgram = "openbox")
    {
        game = std::make_unique<GameProcess>(archive("input"), screenWidth, screenHeight);
        vorel::State state;
        state.setBool("windowed", settings.windowed);
        if (settings.width > 0) {
            state.setInt("width", settings.width);
            state.setInt("height", settings.height);
        }
        game->writeSettings(state);
        if (windowManager)
            manager = std::make_unique<WindowManager>(game->server.name(), managerProgram);
        ASSERT_NO_FATAL_FAILURE(startAndFindWindow());
    }

    // How often the log holds line.
    int count(const std::string& line) const
    {
        const std::string log = game->log();
        int n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    }

    // The positions of the moves the script logged, in order.
    std::vector<XDisplay::Point> moves() const
    {
        std::vector<XDisplay::Point> result;
        std::istringstream log(game->log());
        for (std::string line; std::getline(log, line);) {
            XDisplay::Point p;
            if (std::sscanf(line.c_str(), "move %d %d", &p.x, &p.y) == 2)
                result.push_back(p);
        }
        return result;
    }

    // Waits until the pointer rests at the point, as the game puts it back
    // after every move in full screen.
    bool pointerRestsAt(int x, int y)
    {
        return eventually(
            [&] {
                const XDisplay::Point p = display->pointer();
                return p.x == x && p.y == y;
            },
            30);
    }

    // Moves the pointer by (dx, dy) screen pixels and returns where the
    // script saw the game's cursor go; (-1, -1) when it saw no move.
    XDisplay::Point moveBy(int dx, int dy)
    {
        const std::size_t before = moves().size();
        display->movePointerBy(dx, dy);
        if (!eventually([&] { return moves().size() > before; }, 30))
            return {-1, -1};
        return moves().back();
    }

    std::unique_ptr<WindowManager> manager;
};

struct Resolution {
    int width, height;
    const char* logged; // the reset's log line
    Viewport picture; // where the 1280x720 virtual screen shows on the 1920x1080 screen
};

const Resolution resolutions[] = {
    {1024, 768, "Resolution set to 1024x768 and viewport to 1024x576+0+96.", {240, 135, 1440, 810}},
    {1280, 720, "Resolution set to 1280x720 and viewport to 1280x720+0+0.", {0, 0, 1920, 1080}},
};

// The screen point where the game puts the pointer back: the middle of its
// back buffer shown letterboxed over the whole screen.
constexpr int centreX = 960, centreY = 540;

TEST_F(GameOnADesktop, AFullScreenAtAnotherResolutionShowsA16To9PictureAndMovesFollowTheHand)
{
    for (const Resolution& r : resolutions) {
        SCOPED_TRACE(r.logged);
        ASSERT_NO_FATAL_FAILURE(start({false, r.width, r.height}, true));
        ASSERT_TRUE(eventually([&] { return count(r.logged) > 0; }, 60)) << game->log();
        const XDisplay::Area area = display->area(window);
        EXPECT_EQ(area.width, 1920);
        EXPECT_EQ(area.height, 1080);
        // The landmarks sit at the picture's corners, so they pin its aspect too.
        EXPECT_EQ(waitForTheWholeFrame(r.picture), "");

        ASSERT_TRUE(pointerRestsAt(centreX, centreY));
        // One screen pixel is 1280 / picture width virtual pixels either way.
        const double scale = 1280.0 / r.picture.width;
        XDisplay::Point cursor{640, 360};
        for (const XDisplay::Point step : {XDisplay::Point{150, 90}, {-300, -45}, {45, 30}, {-9, 12}, {600, -500}}) {
            const XDisplay::Point moved = moveBy(step.x, step.y);
            const double aimX = std::clamp(cursor.x + step.x * scale, 0.0, 1280.0);
            const double aimY = std::clamp(cursor.y + step.y * scale, 0.0, 720.0);
            EXPECT_LE(std::abs(moved.x - aimX), 2.0) << "move by " << step.x << "," << step.y << " to " << moved.x;
            EXPECT_LE(std::abs(moved.y - aimY), 2.0) << "move by " << step.x << "," << step.y << " to " << moved.y;
            cursor = moved;
            ASSERT_TRUE(pointerRestsAt(centreX, centreY)) << game->log();
        }
        display->button(1, true);
        display->button(1, false);
        const std::string down = "down " + std::to_string(cursor.x) + " " + std::to_string(cursor.y) + " 0\n";
        EXPECT_TRUE(eventually([&] { return count(down) == 1; }, 30)) << game->log();
        display.reset();
        manager.reset();
        game.reset();
    }
}

// Without a window manager nothing grants the full screen: the window stays
// as created, made to fit the 1024x768 desktop, and the picture letterboxed
// in it shows from its leftmost to its rightmost column.
TEST_F(GameOnADesktop, ADesktopSmallerThanTheWindowShowsTheWholePicture)
{
    ASSERT_NO_FATAL_FAILURE(start({}, false, 1024, 768));
    ASSERT_TRUE(eventually([&] { return count("Created D3D device 1024x720 ") == 1; }, 60)) << game->log();
    const XDisplay::Area area = display->area(window);
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.width, 1024);
    EXPECT_EQ(area.height, 720);
    EXPECT_EQ(waitForTheWholeFrame({0, 72, 1024, 576}), "");
    const XDisplay::Picture picture = display->capture(window);
    ASSERT_EQ(picture.width, 1024);
    for (int x : {0, 1023}) {
        for (int y : {72, 360, 647})
            EXPECT_NE(picture.pixels[static_cast<std::size_t>(y) * 1024 + x], 0u) << x << "," << y;
    }
}

// Full screen under a window manager: focus goes to another client, which
// minimises the game, and comes back. The pointer is put back in the middle
// of the window as it is then, and a small move moves the cursor a little.
TEST_F(GameOnADesktop, AFocusRoundTripInFullScreenKeepsThePointerInTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(start({false, 1280, 720}, true));
    const std::string reset = resolutions[1].logged;
    ASSERT_TRUE(eventually([&] { return count(reset) > 0; }, 60)) << game->log();
    EXPECT_EQ(waitForTheWholeFrame(resolutions[1].picture), "");
    ASSERT_TRUE(pointerRestsAt(centreX, centreY));
    moveBy(-200, -150);

    manager->openOtherWindow();
    ASSERT_TRUE(eventually([&] { return manager->minimised(window); }, 30)) << game->log();
    manager->activate(window);
    ASSERT_TRUE(eventually([&] { return !manager->minimised(window); }, 30)) << game->log();
    EXPECT_EQ(waitForTheWholeFrame(resolutions[1].picture), "") << game->log();
    ASSERT_TRUE(pointerRestsAt(centreX, centreY)) << "pointer at " << display->pointer().x << ","
                                                  << display->pointer().y << "\n"
                                                  << game->log();
    // The cursor is where the last move left it, or in the middle where the
    // device's reset on return put it; 30 screen pixels are 20 virtual ones.
    const XDisplay::Point last = moves().back();
    const XDisplay::Point moved = moveBy(30, 30);
    const auto movedBy20From = [&](int x, int y) {
        return std::abs(moved.x - x - 20) <= 2 && std::abs(moved.y - y - 20) <= 2;
    };
    EXPECT_TRUE(movedBy20From(last.x, last.y) || movedBy20From(640, 360))
        << "moved to " << moved.x << "," << moved.y << "\n"
        << game->log();
}

// Alt-tab in full screen under each window manager: another client's window
// is activated, which minimises the game, and then the game again. The pointer
// rests in the middle of the window as it shows, and the cursor where it was
// before, or in the middle where the device's reset on return put it: a move
// of 30 screen pixels moves it from there by 30 at the picture's scale, and by
// nothing else.
class AltTabUnder : public GameOnADesktop, public testing::WithParamInterface<std::string> { };

TEST_P(AltTabUnder, RoundTripsInFullScreenLeaveTheCursorWhereItRests)
{
    const Resolution desktop{1920, 1080, "Resolution set to 1920x1080 and viewport to 1920x1080+0+0.",
        {0, 0, 1920, 1080}};
    struct Case {
        Resolution resolution;
        bool ownSize; // settings with the resolution's size, else without one
    };
    for (const Case& c : {Case{desktop, false}, Case{resolutions[0], true}}) {
        const Resolution& r = c.resolution;
        SCOPED_TRACE(r.logged);
        ASSERT_NO_FATAL_FAILURE(start({false, c.ownSize ? r.width : 0, c.ownSize ? r.height : 0}, true, 1920, 1080,
            GetParam()));
        ASSERT_TRUE(eventually([&] { return count(r.logged) > 0; }, 60)) << game->log();
        EXPECT_EQ(waitForTheWholeFrame(r.picture), "");
        ASSERT_TRUE(pointerRestsAt(centreX, centreY)) << game->log();
        const double step = 30 * 1280.0 / r.picture.width;
        XDisplay::Point before{640, 360};
        for (int trip = 1; trip <= 5; ++trip) {
            SCOPED_TRACE("round trip " + std::to_string(trip));
            const int resets = count(r.logged);
            const std::size_t movesBefore = moves().size();
            manager->activateOtherWindow();
            ASSERT_TRUE(eventually([&] { return manager->minimised(window); }, 30)) << game->log();
            // A player's alt-tab back comes after the manager has put the
            // window away.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            manager->activate(window);
            ASSERT_TRUE(eventually([&] { return !manager->minimised(window) && count(r.logged) > resets; }, 30))
                << game->log();
            ASSERT_TRUE(pointerRestsAt(centreX, centreY)) << "pointer at " << display->pointer().x << ","
                                                          << display->pointer().y << "\n"
                                                          << game->log();
            // A manager that moves the window under the pointer may bring a
            // move to where the cursor rests; none goes anywhere else.
            const std::vector<XDisplay::Point> since = moves();
            for (std::size_t i = movesBefore; i < since.size(); ++i) {
                const XDisplay::Point p = since[i];
                EXPECT_TRUE((p.x == before.x && p.y == before.y) || (p.x == 640 && p.y == 360))
                    << "the cursor moved without the player to " << p.x << "," << p.y << "\n" << game->log();
            }
            const XDisplay::Point moved = moveBy(30, 30);
            const auto movedFrom = [&](XDisplay::Point from) {
                return std::abs(moved.x - from.x - step) <= 2 && std::abs(moved.y - from.y - step) <= 2;
            };
            ASSERT_TRUE(movedFrom(before) || movedFrom({640, 360}))
                << "moved to " << moved.x << "," << moved.y << " from " << before.x << "," << before.y << "\n"
                << game->log();
            before = moved;
            ASSERT_TRUE(pointerRestsAt(centreX, centreY));
        }
        display.reset();
        manager.reset();
        game.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, AltTabUnder, testing::Values("openbox", "metacity"));

// A picture larger than the desktop: the pointer put back in the middle after
// every move reads as the middle again, so moves that add up to nothing bring
// the cursor back to where it was.
TEST_F(GameOnADesktop, MovesThatAddUpToNothingOnALargerPictureBringTheCursorBack)
{
    ASSERT_NO_FATAL_FAILURE(start({false, 1600, 900}, true, 800, 600));
    ASSERT_TRUE(eventually([&] { return count("Resolution set to 1600x900 and viewport to 1600x900+0+0.") > 0; }, 60))
        << game->log();
    EXPECT_EQ(waitForTheWholeFrame({0, 75, 800, 450}), "");
    ASSERT_TRUE(pointerRestsAt(400, 300)) << game->log();
    XDisplay::Point cursor{640, 360};
    for (int i = 0; i < 20; ++i) {
        for (const XDisplay::Point step : {XDisplay::Point{20, 20}, {-20, -20}}) {
            cursor = moveBy(step.x, step.y);
            ASSERT_TRUE(pointerRestsAt(400, 300)) << game->log();
        }
    }
    EXPECT_LE(std::abs(cursor.x - 640), 1) << cursor.x << "," << cursor.y;
    EXPECT_LE(std::abs(cursor.y - 360), 1) << cursor.x << "," << cursor.y;
}

// Windowed, with another client's window active: the click on the game's
// window that activates it reaches the script.
TEST_F(GameOnADesktop, TheClickThatActivatesTheWindowReachesTheScript)
{
    ASSERT_NO_FATAL_FAILURE(start({true}, true));
    EXPECT_EQ(waitForTheWholeFrame({0, 0, 1280, 720}), "") << game->log();
    manager->openOtherWindow();
    ASSERT_TRUE(eventually([&] { return manager->focused() != 0 && manager->focused() != window; }, 30));
    display->movePointer(window, 900, 500);
    ASSERT_TRUE(eventually([&] { return count("move 900 500\n") == 1; }, 30)) << game->log();
    display->button(1, true);
    display->button(1, false);
    EXPECT_TRUE(eventually([&] { return count("down 900 500 0\n") == 1; }, 30)) << game->log();
}

// Full screen under each window manager, with no input at all: the pointer
// rests where the game put it, and the script hears of no move, not even of
// where the pointer was in the window as it first showed, before full screen.
class NoInputUnder : public GameOnADesktop, public testing::WithParamInterface<std::string> { };

TEST_P(NoInputUnder, AStartMovesNothing)
{
    ASSERT_NO_FATAL_FAILURE(start({}, true, 1920, 1080, GetParam()));
    ASSERT_TRUE(eventually([&] { return count("Resolution set to 1920x1080 ") > 0; }, 60)) << game->log();
    EXPECT_EQ(waitForTheWholeFrame({0, 0, 1920, 1080}), "");
    ASSERT_TRUE(pointerRestsAt(centreX, centreY)) << game->log();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(moves().empty()) << game->log();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, NoInputUnder, testing::Values("openbox", "metacity"));

// Another client minimises the full-screen game, which is stopped at once, as
// a game busy loading or on a loaded machine is, and activates it; the game
// goes on only a while later and reads the switch away and back when it is
// over. Within seconds it shows full screen again, active and drawing the
// whole picture, a move of 30 screen pixels moves the cursor by 30 at the
// picture's scale, and it never minimises itself.
class BusyThroughAMinimising
    : public GameOnADesktop,
      public testing::WithParamInterface<std::tuple<std::string, std::chrono::milliseconds>> {
protected:
    bool fullScreen()
    {
        const XDisplay::Area area = display->area(window);
        return area.x == 0 && area.y == 0 && area.width == 1920 && area.height == 1080;
    }

    // What keeps the window from being back: shown full screen, with the
    // focus, the whole picture drawn; empty when it is.
    std::string notBack()
    {
        if (!fullScreen()) {
            const XDisplay::Area area = display->area(window);
            return "not full screen: " + std::to_string(area.width) + "x" + std::to_string(area.height) + "+"
                + std::to_string(area.x) + "+" + std::to_string(area.y);
        }
        if (manager->minimised(window))
            return "minimised";
        if (manager->focused() != window)
            return "without the focus";
        return wrongInPicture(display->capture(window), {0, 0, 1920, 1080});
    }

    // Waits until the window is back, for 2 s of a machine at rest. What
    // keeps it from being back, empty when it is.
    std::string waitUntilBack()
    {
        std::string wrong;
        for (MachineTime waited(2); !(wrong = notBack()).empty() && !waited.over();)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return wrong;
    }

    // A span of the time the machine gives: a second of the wall clock counts
    // the less, the more runnable threads share each processor meanwhile. It
    // is over after 60 s of the wall clock in any case.
    class MachineTime {
    public:
        explicit MachineTime(double seconds) : length(seconds) { }

        bool over()
        {
            const auto now = std::chrono::steady_clock::now();
            given += std::chrono::duration<double>(now - last).count() / runnableThreadsPerProcessor();
            last = now;
            return given >= length || now - start >= std::chrono::seconds(60);
        }

    private:
        const double length;
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point last = start;
        double given = 0;
    };
};

TEST_P(BusyThroughAMinimising, ComesBackFullScreenActiveAndDrawing)
{
    const auto [program, stop] = GetParam();
    ASSERT_NO_FATAL_FAILURE(start({}, true, 1920, 1080, program));
    ASSERT_TRUE(eventually([&] { return count("Resolution set to 1920x1080 ") > 0; }, 60)) << game->log();
    EXPECT_EQ(waitForTheWholeFrame({0, 0, 1920, 1080}), "");
    ASSERT_TRUE(pointerRestsAt(centreX, centreY)) << game->log();
    XDisplay::Point before{640, 360};
    for (int trip = 1; trip <= 3; ++trip) {
        SCOPED_TRACE("round trip " + std::to_string(trip));
        manager->minimise(window);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!manager->minimised(window) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(manager->minimised(window)) << game->log();
        // At once, or once the game may have read the minimising.
        std::this_thread::sleep_for(std::chrono::milliseconds(25 * (trip - 1)));
        kill(game->id(), SIGSTOP);
        manager->activate(window);
        std::this_thread::sleep_for(stop);
        kill(game->id(), SIGCONT);
        EXPECT_EQ(waitUntilBack(), "") << game->log();
        // It never minimises itself afterwards, and is back at the end; SDL,
        // which may read the minimising only now, leaves full screen for a
        // moment, the longer the busier the machine is.
        bool stayed = true;
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
             stayed && std::chrono::steady_clock::now() < end;) {
            stayed = !manager->minimised(window);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(stayed) << game->log();
        ASSERT_EQ(waitUntilBack(), "") << game->log();
        ASSERT_TRUE(pointerRestsAt(centreX, centreY)) << game->log();
        const XDisplay::Point moved = moveBy(30, 30);
        const auto movedFrom = [&](XDisplay::Point from) {
            return std::abs(moved.x - from.x - 20) <= 2 && std::abs(moved.y - from.y - 20) <= 2;
        };
        ASSERT_TRUE(movedFrom(before) || movedFrom({640, 360}))
            << "moved to " << moved.x << "," << moved.y << " from " << before.x << "," << before.y << "\n"
            << game->log();
        // Having taken the move, the game has read all that came before it.
        ASSERT_EQ(waitUntilBack(), "") << game->log();
        before = moved;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, BusyThroughAMinimising,
    testing::Combine(testing::Values("openbox", "metacity"),
        testing::Values(std::chrono::milliseconds(300), std::chrono::milliseconds(1000))),
    [](const auto& info) {
        return std::get<0>(info.param) + "Stopped" + std::to_string(std::get<1>(info.param).count()) + "ms";
    });

} // namespace
