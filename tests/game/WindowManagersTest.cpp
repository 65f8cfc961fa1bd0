// The game under several window managers, end to end: a full screen that the
// manager grants settles, and only another client's activation minimises it;
// a manager that stops answering does not keep the game from starting; a
// window that another client destroys ends the game.

#include "tests/game/GameWindowFixture.h"
#include "tests/game/WindowManager.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

namespace {

using namespace game_test;

const auto managers = testing::Values("openbox", "metacity", "icewm");

// The picture of a full screen without a size in the settings: the whole
// 1920x1080 screen.
const Viewport wholeScreen{0, 0, 1920, 1080};

class UnderAManager : public GameWindowFixture {
protected:
    // Sets the game up, windowed or full screen, under the manager program.
    void prepare(const std::string& program, bool windowed)
    {
        game = std::make_unique<GameProcess>(archive("input"));
        game->captureErrors();
        vorel::State settings;
        settings.setBool("windowed", windowed);
        game->writeSettings(settings);
        manager = std::make_unique<WindowManager>(game->server.name(), program);
    }

    bool fullScreen()
    {
        const XDisplay::Area area = display->area(window);
        return area.x == 0 && area.y == 0 && area.width == 1920 && area.height == 1080;
    }

    // Whether the window stays full screen and never minimised for that long.
    bool staysFullScreen(std::chrono::milliseconds period)
    {
        const auto end = std::chrono::steady_clock::now() + period;
        while (std::chrono::steady_clock::now() < end) {
            if (manager->minimised(window) || !fullScreen())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Whether the window comes back full screen and then stays so. SDL leaves
    // full screen for a moment when it learns of a minimising only once the
    // window is back.
    bool settlesFullScreen()
    {
        return eventually([&] { return fullScreen() && staysFullScreen(std::chrono::seconds(2)); }, 30);
    }

    bool logged(const std::string& text, int seconds)
    {
        return eventually([&] { return game->log().find(text) != std::string::npos; }, seconds);
    }

    std::unique_ptr<WindowManager> manager;
};

class FullScreenUnderAManager : public UnderAManager, public testing::WithParamInterface<const char*> {
protected:
    // Starts the game full screen and waits until the manager has granted and
    // settled it, the whole picture shown.
    void startFullScreen()
    {
        ASSERT_NO_FATAL_FAILURE(prepare(GetParam(), false));
        ASSERT_NO_FATAL_FAILURE(startAndFindWindow());
        ASSERT_TRUE(eventually([&] { return fullScreen(); }, 30)) << game->log();
        ASSERT_TRUE(staysFullScreen(std::chrono::seconds(2))) << game->log();
        EXPECT_EQ(waitForTheWholeFrame(wholeScreen), "") << game->log();
    }

    void endWithEscape()
    {
        display->pressKey(window, XK_Escape);
        EXPECT_EQ(game->wait(30), 0) << game->log();
        EXPECT_EQ(game->errors(), "");
    }
};

// Some managers give the window a new frame when it goes full screen, which
// takes the focus away for a moment: no deactivation, so nothing minimises
// it. Another client activated does, and activating the game brings it back.
TEST_P(FullScreenUnderAManager, SettlesAndOnlyAnotherClientsActivationMinimisesIt)
{
    ASSERT_NO_FATAL_FAILURE(startFullScreen());

    manager->openOtherWindow();
    ASSERT_TRUE(eventually([&] { return manager->minimised(window); }, 30)) << game->log();
    manager->activate(window);
    ASSERT_TRUE(settlesFullScreen()) << game->log();
    EXPECT_EQ(waitForTheWholeFrame(wholeScreen), "") << game->log();
    endWithEscape();
}

// The player may switch away and back before the game looks at its window
// again (here the game is stopped meanwhile): it comes back full screen all
// the same.
TEST_P(FullScreenUnderAManager, ARoundTripTheGameDidNotSeeComesBackFullScreen)
{
    ASSERT_NO_FATAL_FAILURE(startFullScreen());

    manager->openOtherWindow();
    // Stopped as soon as it is minimised, before it has seen that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!manager->minimised(window) && std::chrono::steady_clock::now() < deadline)
        ;
    kill(game->id(), SIGSTOP);
    ASSERT_TRUE(manager->minimised(window)) << game->log();
    manager->activate(window);
    const bool restored = eventually([&] { return !manager->minimised(window); }, 30);
    kill(game->id(), SIGCONT);
    ASSERT_TRUE(restored);
    ASSERT_TRUE(settlesFullScreen()) << game->log();
    EXPECT_EQ(waitForTheWholeFrame(wholeScreen), "") << game->log();
    endWithEscape();
}

// The game creates its device and plays while the manager does not map its
// window; once the manager answers again, the window shows full screen and
// the game ends cleanly.
TEST_P(FullScreenUnderAManager, AManagerThatStopsAnsweringDoesNotHoldTheStartUp)
{
    ASSERT_NO_FATAL_FAILURE(prepare(GetParam(), false));
    manager->pause();
    ASSERT_NO_FATAL_FAILURE(startAndFindWindow());
    const bool created = logged("Created D3D device ", 30);
    manager->resume();
    ASSERT_TRUE(created) << game->log();
    ASSERT_TRUE(settlesFullScreen()) << game->log();
    EXPECT_EQ(waitForTheWholeFrame(wholeScreen), "") << game->log();
    display->requestClose(window);
    EXPECT_EQ(game->wait(30), 0) << game->log();
    EXPECT_EQ(game->errors(), "");
}

// Destroyed as soon as it exists, the window ends the game during its
// start-up (its one line on stderr, which names the window) or through its
// shut-down.
TEST_P(FullScreenUnderAManager, AWindowDestroyedAsSoonAsItExistsEndsTheGame)
{
    ASSERT_NO_FATAL_FAILURE(prepare(GetParam(), false));
    // A start that fails in the renderer's init skips the shut-down that
    // releases what it made; the process ends with them.
    game->setEnvironment("LSAN_OPTIONS", "detect_leaks=0");
    game->start();
    display = std::make_unique<XDisplay>(game->server.name());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(window = display->findWindow(title, game->id())) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(window, 0u) << game->log();
    display->destroy(window);
    const int status = game->wait(30);
    const std::string errors = game->errors();
    const std::string line
        = "vorel: could not start: its window was destroyed before the graphics device was created (see ";
    if (status == 1)
        EXPECT_TRUE(errors.rfind(line, 0) == 0 && errors.find('\n') == errors.size() - 1) << errors;
    else
        EXPECT_EQ(status, 0) << errors << game->log();
}

INSTANTIATE_TEST_SUITE_P(Game, FullScreenUnderAManager, managers,
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class DestroyedUnderAManager : public UnderAManager,
                               public testing::WithParamInterface<std::tuple<const char*, bool>> {};

// Another client's destroying the playing game's window ends it through its
// shut-down, at once and without an X error.
TEST_P(DestroyedUnderAManager, EndsTheGameThroughItsShutDown)
{
    const auto [program, windowed] = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(program, windowed));
    ASSERT_NO_FATAL_FAILURE(startAndFindWindow());
    ASSERT_TRUE(logged("Created D3D device ", 60)) << game->log();
    display->destroy(window);
    EXPECT_EQ(game->wait(30), 0) << game->errors() << game->log();
    EXPECT_EQ(game->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Game, DestroyedUnderAManager, testing::Combine(managers, testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<const char*, bool>>& info) {
        return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Windowed" : "FullScreen");
    });

} // namespace
