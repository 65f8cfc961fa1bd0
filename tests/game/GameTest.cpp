// The game executable end to end: archives of scenario scripts over the sample
// game's assets drive it on a private X server, with OpenAL Soft's null or
// wave-file backend and a private data folder.

#include "tests/data/DataTestSupport.h"
#include "tests/game/GameProcess.h"
#include "tests/game/GameSupport.h"
#include "tests/game/XDisplay.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace game_test;

// The largest magnitude among the 16-bit samples of a wave file's data.
int loudestSample(const std::string& wave)
{
    const std::size_t data = wave.find("data");
    if (data == std::string::npos)
        return 0;
    int loudest = 0;
    for (std::size_t i = data + 8; i + 1 < wave.size(); i += 2) {
        std::int16_t sample;
        std::memcpy(&sample, wave.data() + i, 2);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

// The value after prefix on the log line that starts with it.
std::string logValue(const std::string& log, const std::string& prefix)
{
    const std::size_t start = log.find(prefix);
    if (start == std::string::npos)
        return {};
    const std::size_t end = log.find('\n', start);
    return log.substr(start + prefix.size(), end - start - prefix.size());
}

// Whether the window shows a picture rather than one flat colour.
bool showsAPicture(XDisplay& display, unsigned long window)
{
    XDisplay::Picture picture = display.capture(window);
    return std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()).size() > 100;
}

TEST(Game, PlaysAScenarioThatWalksSavesPlaysASoundAndExits)
{
    GameProcess game(archive("play"));
    const fs::path wave = game.folder.path / "sound.wav";
    const fs::path config = game.folder.path / "alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=int16\n[wave]\nfile=" << wave.string() << "\n";
    game.setEnvironment("ALSOFT_DRIVERS", "wave");
    game.setEnvironment("ALSOFT_CONF", config.string());
    game.start();
    ASSERT_EQ(game.wait(), 0) << game.log();

    const std::string log = game.log();
    EXPECT_EQ(log.rfind("Data directory: " + game.saveFolder().string() + "\n\n", 0), 0u) << log;
    for (const char* line : {"Created window ", "Created D3D device ", "main ran\n", "walking true to ",
                             "arrived ", "sound finished\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing from\n" << log;

    vorel::State settings = readState(game.saveFolder() / "settings.cfg");
    EXPECT_EQ(settings.getString("language"), "de");
    EXPECT_EQ(settings.getInt("starts"), 1);

    std::istringstream target(logValue(log, "walking true to "));
    float endX = 0;
    target >> endX;
    vorel::State saved = readState(game.saveFolder() / "e2e.sav");
    EXPECT_EQ(saved.getString("room"), "walk");
    EXPECT_NEAR(saved.getFloat("heroX"), endX, 2.0f);
    EXPECT_GT(saved.longs["savegame_seconds"], 0);

    EXPECT_GT(loudestSample(vorel::test::readBytes(wave.string())), 1000);
}

// The hero walks past a notch cut into the floor from above (x 560 to 720,
// down to y 640) and stands, in every frame, on the floor or less than a
// path cell into the notch where the walk rounds its corners.
TEST(Game, WalksAroundANotchInTheFloor)
{
    GameProcess game(archive("notch"));
    game.setEnvironment("ALSOFT_DRIVERS", "null");
    game.start();
    ASSERT_EQ(game.wait(), 0) << game.log();
    const std::string log = game.log();
    ASSERT_NE(log.find("walking true to 1000 500\n"), std::string::npos) << log;
    ASSERT_NE(log.find("arrived\n"), std::string::npos) << log;
    std::istringstream lines(log);
    int frames = 0;
    for (std::string line; std::getline(lines, line);) {
        float x = 0, y = 0;
        if (std::sscanf(line.c_str(), "at %f %f", &x, &y) != 2)
            continue;
        ++frames;
        const float depth = std::min({x - 560.0f, 720.0f - x, 640.0f - y});
        EXPECT_LE(depth, 4.0f) << line;
    }
    EXPECT_GT(frames, 10);
}

// A game folder and a data folder deeper than Windows' 260 bytes: the game
// starts, keeps its settings and reads its save back, start after start.
TEST(Game, StartsSavesAndReadsBackUnderPathsOf300Bytes)
{
    const fs::path deep = fs::path(std::string(100, 'g')) / std::string(100, 'h') / std::string(100, 'i');
    GameProcess game(archive("saveload"), deep / "game");
    const fs::path data = game.folder.path / deep / "data";
    ASSERT_GT((game.folder.path / deep / "game" / "vorel").string().size(), 300u);
    game.setEnvironment("XDG_DATA_HOME", data.string());
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        game.start();
        ASSERT_EQ(game.wait(), 0) << game.log();
        const std::string log = game.log();
        EXPECT_EQ(log.rfind("Data directory: " + game.saveFolder().string() + "\n\n", 0), 0u) << log;
        EXPECT_NE(log.find("read back start " + std::to_string(start) + "\n"), std::string::npos) << log;
        EXPECT_EQ(readState(game.saveFolder() / "settings.cfg").getInt("starts"), start);
    }
}

// A game whose window is up and shows a picture.
class GameWindow : public testing::Test {
protected:
    void show(const std::string& archive)
    {
        game = std::make_unique<GameProcess>(archive);
        game->start();
        display = std::make_unique<XDisplay>(game->server.name());
        ASSERT_TRUE(eventually([&] { return (window = display->findWindow(title, game->id())) != 0; }))
            << game->log();
        ASSERT_TRUE(eventually([&] { return showsAPicture(*display, window); })) << game->log();
    }

    std::unique_ptr<GameProcess> game;
    std::unique_ptr<XDisplay> display;
    unsigned long window = 0;
};

TEST_F(GameWindow, ShowsTheRoomAndStopsOnACloseRequest)
{
    ASSERT_NO_FATAL_FAILURE(show(archive("idle")));
    display->requestClose(window);
    EXPECT_EQ(game->wait(), 0) << game->log();
}

TEST_F(GameWindow, TheSampleGameSavesOnF5SwitchesLanguageOnLAndQuitsOnEscape)
{
    ASSERT_NO_FATAL_FAILURE(show(SAMPLE_ARCHIVE));
    const fs::path save = game->saveFolder() / "quicksave.sav";
    ASSERT_TRUE(eventually([&] {
        display->pressKey(window, XK_F5);
        return fs::exists(save);
    })) << game->log();
    EXPECT_EQ(readState(save).getString("room"), "scripts/rooms/garden");
    display->pressKey(window, XK_l);
    EXPECT_TRUE(eventually(
        [&] { return readState(game->saveFolder() / "settings.cfg").getString("language") == "de"; }));
    display->pressKey(window, XK_Escape);
    EXPECT_EQ(game->wait(), 0) << game->log();
}

TEST_F(GameWindow, TheSampleGameRunsUntilItsWindowIsClosed)
{
    ASSERT_NO_FATAL_FAILURE(show(SAMPLE_ARCHIVE));
    display->requestClose(window);
    EXPECT_EQ(game->wait(), 0) << game->log();
    const std::string log = game->log();
    EXPECT_EQ(log.rfind("Data directory: ", 0), 0u) << log;
    // Without a window manager the full screen is not granted: the picture
    // takes the window's size.
    EXPECT_NE(log.find("Created D3D device 1280x720 "), std::string::npos) << log;
    EXPECT_EQ(readState(game->saveFolder() / "settings.cfg").getString("language"), "en");
}

// A write to an X server that went away fails, which ends the game through
// its handler of a lost connection, rather than raising SIGPIPE.
TEST_F(GameWindow, IgnoresSIGPIPEWhileItRuns)
{
    ASSERT_NO_FATAL_FAILURE(show(archive("idle")));
    std::ifstream status("/proc/" + std::to_string(game->id()) + "/status");
    std::string line;
    while (std::getline(status, line) && line.rfind("SigIgn:", 0) != 0) {
    }
    ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << "no SigIgn line";
    const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
    EXPECT_TRUE(ignored & (1ull << (SIGPIPE - 1))) << line;
    display->requestClose(window);
    EXPECT_EQ(game->wait(), 0) << game->log();
}

} // namespace
