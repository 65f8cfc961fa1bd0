#pragma once
// What tests of the game's window share: the game, a connection to its X
// server, its window, and waiting for its picture.

#include "tests/game/GameProcess.h"
#include "tests/game/GameSupport.h"
#include "tests/game/GardenPicture.h"
#include "tests/game/XDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class GameWindowFixture : public testing::Test {
protected:
    // Starts the game, which is set up, and waits for its window.
    void startAndFindWindow()
    {
        game->start();
        display = std::make_unique<XDisplay>(game->server.name());
        ASSERT_TRUE(game_test::eventually(
            [&] { return (window = display->findWindow(game_test::title, game->id())) != 0; }))
            << game->log();
    }

    // Waits until the whole frame shows in the viewport (the intro video,
    // where there is one, has ended); what is wrong when it never does.
    std::string waitForTheWholeFrame(const game_test::Viewport& viewport)
    {
        std::string wrong;
        game_test::eventually(
            [&] { return (wrong = game_test::wrongInPicture(display->capture(window), viewport)).empty(); }, 60);
        return wrong;
    }

    std::unique_ptr<GameProcess> game;
    std::unique_ptr<XDisplay> display;
    unsigned long window = 0;
};
