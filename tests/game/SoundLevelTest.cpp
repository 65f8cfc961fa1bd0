// Sounds in the real game start at their own level: one-shots at volume 0 and
// music fading in from silence, started every few frames and recorded with
// OpenAL Soft's wave writer while busy loops load every core, leave the
// recording silent.

#include "tests/game/GameRecording.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iostream>

namespace {

using namespace game_test;

// The largest magnitude among the first channel's samples, and where.
struct Loudest {
    int value = 0;
    double seconds = 0.0;
};

Loudest loudest(const LoadedRecording& run)
{
    Loudest found;
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(run.layout.channels);
    std::size_t frame = 0;
    for (std::size_t at = run.layout.dataOffset; at + frameBytes <= run.recording.size(); at += frameBytes, ++frame) {
        std::int16_t sample;
        std::memcpy(&sample, run.recording.data() + at, 2);
        if (std::abs(static_cast<int>(sample)) > found.value)
            found = {std::abs(static_cast<int>(sample)), static_cast<double>(frame) / run.layout.rate};
    }
    return found;
}

TEST(GameSoundLevel, SilentOneShotsAndMusicFadingInFromSilenceAreNeverHeard)
{
    // Every 6 frames a bell at volume 0; every 30 frames the music stops and
    // the theme or the door starts in its place, fading in so slowly that it
    // stays below the noise floor.
    const char* const script = R"(
float played = 0;
int frames = 0;
int tunes = 0;
void main() {}
void update(float tpf)
{
    played += tpf;
    if (frames % 6 == 0)
        playSound("sounds/bell", 0.0);
    if (frames % 30 == 0) {
        stopMusic(0.0);
        playMusic(tunes % 2 == 0 ? "music/theme" : "sounds/door", 1.0, 600.0, true);
        tunes++;
    }
    frames++;
    if (played > 15) {
        print("done " + frames + " frames, " + tunes + " tunes");
        exit();
    }
}
)";
    const vorel::test::TemporaryFolder folder;
    LoadedRecording run(packScenario(folder.path, script, {}));
    run.run("done");
    if (HasFatalFailure())
        return;
    const Loudest peak = loudest(run);
    std::cout << "recorded " << static_cast<double>(run.recording.size() - run.layout.dataOffset) /
            (2.0 * run.layout.channels * run.layout.rate)
              << " s; " << run.game.log().substr(run.game.log().rfind("done ")) << "loudest sample " << peak.value
              << " at " << peak.seconds << " s\n";
    ASSERT_GT(run.recording.size(), run.layout.dataOffset + std::size_t{100000});
    // A fade reaches 1/600 of its level in a second; the theme at full level
    // peaks near 21000.
    EXPECT_LT(peak.value, 100);
}

} // namespace
