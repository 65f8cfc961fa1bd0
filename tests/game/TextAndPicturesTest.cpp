// The game end to end as the player sees pictures and texts: the "pictures"
// scenario in a 1280 x 720 window, captured once its frames show everything.

#include "data/State.h"
#include "tests/game/GameProcess.h"
#include "tests/game/XDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb at(const XDisplay::Picture& picture, int x, int y)
{
    const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
    return {static_cast<int>(pixel >> 16), static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>(pixel & 0xFF)};
}

testing::AssertionResult near(const XDisplay::Picture& picture, int x, int y, Rgb expected)
{
    const Rgb seen = at(picture, x, y);
    if (std::abs(seen.r - expected.r) <= 3 && std::abs(seen.g - expected.g) <= 3 && std::abs(seen.b - expected.b) <= 3)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << seen.r << ", " << seen.g << ", " << seen.b << ") at " << x << ","
                                       << y;
}

// Whether the pixels of the 200 x 90 rectangles at (x1, y) and (x2, y) match.
bool samePixels(const XDisplay::Picture& picture, int x1, int x2, int y)
{
    for (int dy = 0; dy < 90; ++dy)
        for (int dx = 0; dx < 200; ++dx)
            if (picture.pixels[static_cast<std::size_t>(y + dy) * picture.width + x1 + dx] !=
                picture.pixels[static_cast<std::size_t>(y + dy) * picture.width + x2 + dx])
                return false;
    return true;
}

// The two numbers printed after prefix.
std::pair<std::string, std::string> printedSize(const std::string& log, const std::string& prefix)
{
    const std::size_t start = log.find(prefix);
    if (start == std::string::npos)
        return {};
    std::istringstream line(log.substr(start + prefix.size(), log.find('\n', start) - start - prefix.size()));
    std::pair<std::string, std::string> size;
    line >> size.first >> size.second;
    return size;
}

bool finite(const std::string& number)
{
    char* end = nullptr;
    const float value = std::strtof(number.c_str(), &end);
    return !number.empty() && *end == '\0' && std::isfinite(value);
}

TEST(TextAndPictures, ShowAsThePlayerShouldSeeThem)
{
    GameProcess game(std::string(GAME_ARCHIVES) + "/pictures.vor");
    vorel::State settings;
    settings.setBool("windowed", true);
    game.writeSettings(settings);
    game.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (game.log().find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XDisplay display(game.server.name());
    const unsigned long window = display.findWindow("Morvanquilette: Chapter One", game.id());
    ASSERT_NE(window, 0u) << game.log();
    const XDisplay::Picture picture = display.capture(window);
    display.requestClose(window);
    ASSERT_EQ(game.wait(), 0) << game.log();
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);

    // Half-transparent white, PNG at x 100, WebP at x 400, over black and red.
    for (const int x : {200, 500}) {
        EXPECT_TRUE(near(picture, x, 150, {128, 128, 128}));
        EXPECT_TRUE(near(picture, x, 560, {255, 128, 128}));
    }
    // The animated sprite without its animation leaves the red below it.
    EXPECT_TRUE(near(picture, 800, 560, {255, 0, 0}));
    EXPECT_TRUE(near(picture, 701, 461, {255, 0, 0}));

    // "l\u00E4dt" from a Latin-1 byte at x 640 and from UTF-8 at x 840 look
    // alike; with a letter the font lacks, at x 1040, it looks different.
    EXPECT_TRUE(samePixels(picture, 640, 840, 245));
    EXPECT_FALSE(samePixels(picture, 640, 1040, 245));

    const std::string log = game.log();
    const auto inMain = printedSize(log, "size in main ");
    const auto inFrame = printedSize(log, "size in frame ");
    EXPECT_TRUE(finite(inMain.first) && finite(inMain.second)) << log;
    EXPECT_EQ(inMain, inFrame) << log;
}

} // namespace
