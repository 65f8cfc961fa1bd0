// Starts of the game executable that cannot work: each ends within seconds
// with status 1 and one line on stderr that names the cause and the log. And a
// game whose data folder cannot be written, which plays with its log on
// stderr.

#include "tests/game/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct FailedStart {
    const char* name;
    const char* scenario; // "" for no archive
    // Variables set ("" removes the variable).
    std::vector<std::pair<const char*, const char*>> environment;
    // The stderr line without "vorel: could not start: " and the log's path.
    const char* cause;
    const char* logged; // "" for no log at all
    // The renderer's init ran, and created the window and the device.
    bool rendererStarted;
    bool deviceCreated;
};

void PrintTo(const FailedStart& c, std::ostream* out)
{
    *out << c.name;
}

class StartFailure : public testing::TestWithParam<FailedStart> {};

TEST_P(StartFailure, EndsWithStatusOneAndSaysWhyOnStderr)
{
    const FailedStart& c = GetParam();
    GameProcess game(*c.scenario ? std::string(GAME_ARCHIVES) + "/" + c.scenario + ".vor" : "");
    game.setEnvironment("XDG_RUNTIME_DIR", game.folder.path.string());
    for (const auto& [name, value] : c.environment) {
        if (*value)
            game.setEnvironment(name, value);
        else
            game.removeEnvironment(name);
        // AddressSanitizer's runtime then lets a preloaded library come first.
        if (std::string(name) == "LD_PRELOAD") {
            const char* options = std::getenv("ASAN_OPTIONS");
            game.setEnvironment("ASAN_OPTIONS", std::string(options ? options : "") + ":verify_asan_link_order=0");
        }
    }
    // A start that fails in or after the renderer's init skips the shut-down
    // that releases what it made; the process ends with them.
    if (c.rendererStarted)
        game.setEnvironment("LSAN_OPTIONS", "detect_leaks=0");
    game.captureErrors();
    game.start();
    ASSERT_EQ(game.wait(60), 1) << game.errors() << game.log();

    const fs::path gameFolder = fs::canonical(game.folder.path / "game");
    std::string line = std::string("vorel: could not start: ") + c.cause;
    if (*c.logged)
        line += " (see " + (fs::canonical(game.saveFolder()) / "log.txt").string() + ")";
    else
        line += gameFolder.string() + "/data.vor is missing or unreadable";
    EXPECT_EQ(game.errors(), line + "\n");

    const std::string log = game.log();
    if (!*c.logged) {
        EXPECT_FALSE(fs::exists(game.saveFolder() / "log.txt"));
        return;
    }
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("Created D3D device ") != std::string::npos, c.deviceCreated) << log;
    EXPECT_EQ(log.find("Created window ") != std::string::npos, c.deviceCreated) << log;
    EXPECT_EQ(log.find("walking"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(game.saveFolder() / "e2e.sav"));
}

INSTANTIATE_TEST_SUITE_P(Game, StartFailure,
    testing::Values(FailedStart{"NoArchive", "", {}, "the game data ", "", false, false},
        // No runtime folder either: only a named Wayland display is tried.
        FailedStart{"NoDisplay", "idle",
            {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"XDG_RUNTIME_DIR", ""}},
            "could not open a window (no usable X or Wayland display)", "Could not create D3D device. Not launching.\n",
            true, false},
        FailedStart{"NoMainScript", "nomain", {}, "could not load the game's main script",
            "Script scripts/main does not exist in virtual filesystem.\n\n", false, false},
        FailedStart{"NoAudioDevice", "play", {{"ALSOFT_DRIVERS", "none"}}, "no audio device could be opened",
            "Severe error! Could not access audio system.\n", true, true},
        // The texture loaders are still busy while everything is deleted.
        FailedStart{"NoAudioDeviceWhilePicturesLoad", "precache", {{"ALSOFT_DRIVERS", "none"}},
            "no audio device could be opened", "precached\n", true, true},
        // The system refuses the game's threads.
        FailedStart{"NoTextureLoaderThread", "idle",
            {{"LD_PRELOAD", REFUSE_THREADS}, {"VOREL_TEST_REFUSE_THREADS", "0"}},
            "could not start the texture loader threads", "Could not start the texture loaders. Not launching.\n",
            true, true},
        // The renderer starts one loader, then the sound thread comes.
        FailedStart{"NoSoundThread", "idle",
            {{"LD_PRELOAD", REFUSE_THREADS}, {"VOREL_TEST_REFUSE_THREADS", "1"}},
            "could not start the sound thread", "Severe error! Could not access audio system.\n", true, true}),
    [](const testing::TestParamInfo<FailedStart>& info) { return info.param.name; });

// An archive whose first four bytes claim an index longer than the file is
// damaged: nothing of it is read, and the start fails as without one.
TEST(Game, ArchiveWhoseIndexRunsPastItsEndDoesNotStart)
{
    const vorel::test::TemporaryFolder source;
    std::string archive = vorel::test::readBytes(std::string(GAME_ARCHIVES) + "/play.vor");
    archive.replace(0, 4, "\xFF\xFF\xFF\xFF");
    vorel::test::writeBytes(source.file("data.vor"), archive);
    GameProcess game(source.file("data.vor"));
    game.captureErrors();
    game.start();
    ASSERT_EQ(game.wait(60), 1) << game.errors() << game.log();
    EXPECT_EQ(game.errors(), "vorel: could not start: the game data "
                                 + fs::canonical(game.folder.path / "game").string()
                                 + "/data.vor is missing or unreadable\n");
    EXPECT_FALSE(fs::exists(game.saveFolder() / "log.txt"));
}

TEST(Game, PlaysWithItsLogOnStderrWhenTheDataFolderCannotBeMade)
{
    GameProcess game(std::string(GAME_ARCHIVES) + "/play.vor");
    const fs::path notAFolder = game.folder.path / "data";
    std::ofstream(notAFolder) << "a file where the data folder would be";
    game.setEnvironment("XDG_DATA_HOME", notAFolder.string());
    game.captureErrors();
    game.start();
    ASSERT_EQ(game.wait(), 0) << game.errors();
    const std::string errors = game.errors();
    // The lines that fail name the folder that was tried.
    const std::string tried = game.saveFolder().string();
    for (const std::string& line : {"Data directory: " + tried + "\n\n", "Created D3D device "s, "main ran\n"s,
                                    "Could not write " + tried + "/settings.cfg\n", "walking true to "s, "arrived "s,
                                    "Could not write " + tried + "/e2e.sav\n"})
        EXPECT_NE(errors.find(line), std::string::npos) << line << " missing from\n" << errors;
}

} // namespace
