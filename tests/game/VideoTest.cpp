// Videos in the real game, on archives packed when the test runs from the
// sample's assets, scenario scripts and clips made by the test encoder: a
// clip too large to precache leaves the game running in little memory, and a
// clip's sound, recorded with OpenAL Soft's wave writer while busy loops load
// every core, is one stretch that keeps to the pictures, as it does when it
// finds an OpenAL source only in the middle of the clip.

#include "tests/game/GameRecording.h"
#include "tests/video/TestVideoEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

using namespace game_test;
using vorel::test::encodeTestVideo;

// The clip with its identification header claiming a picture and a coded
// frame of size x size pixels, and its first page's checksum set again.
std::string claimingPictureSize(std::string clip, int size)
{
    const std::size_t header = clip.find("\x80theora") + 7;
    auto put = [&](std::size_t at, int bytes, int value) {
        for (int i = 0; i < bytes; ++i)
            clip[header + at + i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
    };
    put(3, 2, size / 16);
    put(5, 2, size / 16);
    put(7, 3, size);
    put(10, 3, size);
    put(13, 1, 0);
    put(14, 1, 0);
    vorel::test::resealFirstPage(clip);
    return clip;
}

TEST(GameVideo, ClipTooLargeToPrecacheLeavesTheGameRunningInLittleMemory)
{
    const char* const script = R"(
Video@ video;
int frames = 0;
void main() {}
void update(float tpf)
{
    frames++;
    print("frame");
    if (frames == 2) {
        @video = Video("videos/huge", false);
        video.width = 1280;
        video.height = 720;
        addVideo(video);
        print("video added");
    }
    if (frames == 30) {
        print("dropping video");
        video.removeFromParent();
        @video = null;
    }
    if (frames == 31)
        print("game goes on");
    if (frames == 60)
        exit();
}
)";
    const vorel::test::TemporaryFolder folder;
    const std::string huge = claimingPictureSize(
        encodeTestVideo({.width = 16, .height = 16, .frames = std::vector(48, vorel::test::yuvRed)}), 8192);
    GameProcess game(packScenario(folder.path, script, {{"huge", huge}}).string());
    game.start();
    LogWatch watch(game);
    long peakKilobytes = 0;
    watch.run("game goes on", [&] { return statusKilobytes(game.id(), "VmHWM:"); });
    peakKilobytes = statusKilobytes(game.id(), "VmHWM:");
    ASSERT_EQ(game.wait(60), 0) << game.log();
    const LogWatch::Moment* dropping = watch.find("dropping video");
    const LogWatch::Moment* goingOn = watch.find("game goes on");
    ASSERT_TRUE(dropping && goingOn) << game.log();
    const double goesOn = seconds(goingOn->written - dropping->written);
    std::cout << "the game went on " << goesOn << " s after the video was dropped; peak resident memory "
              << peakKilobytes / 1024 << " MB\n";
    // Under load a frame can stall: the allowance takes the longest frame
    // before the one that drops the video.
    const double longest =
        longestFrame(watch, [](const std::string& line) { return line == "frame"; }, "dropping video");
    std::cout << "longest frame before the video was dropped " << longest << " s\n";
    EXPECT_NE(game.log().find("Video videos/huge cannot be played: 30 precached pictures of 8192x8192 need "
                              "8053063680 bytes, more than 536870912\nVideo videos/huge cannot be played.\n"),
              std::string::npos)
        << game.log();
    if (judgeable("the wait for the game to go on", 1.0, longest)) {
        EXPECT_LT(goesOn, 1.0 + 2 * longest);
    }
    EXPECT_GT(peakKilobytes, 0);
    EXPECT_LT(peakKilobytes, 2l << 20);
}

TEST(GameVideo, ClipSoundUnderLoadIsOneStretchWithThePictures)
{
    // The tone clip plays on in the scene after it is done while a silent
    // clip follows.
    const std::string script = showsClip("tone", 5) + R"(
Video@ next;
void update(float tpf)
{
    showClip();
    if (shown && next is null)
        print("frame");
    if (shown && next is null && clip.done) {
        print("clip done");
        @next = Video("videos/silent", false);
        next.x = 640;
        next.width = 640;
        next.height = 360;
        addVideo(next);
    }
    if (next !is null && next.done) {
        print("next done");
        exit();
    }
}
)";
    const vorel::test::TemporaryFolder folder;
    const std::string tone = encodeTestVideo(
        {.width = 320, .height = 176, .fps = 24, .frames = std::vector(144, vorel::test::yuvBlue), .channels = 2,
         .rate = 44100});
    const std::string silent =
        encodeTestVideo({.width = 320, .height = 176, .fps = 24, .frames = std::vector(48, vorel::test::yuvGreen)});
    LoadedRecording run(packScenario(folder.path, script, {{"tone", tone}, {"silent", silent}}));
    run.run("next done");
    if (HasFatalFailure())
        return;
    for (const char* line : {"clip added", "clip showing", "clip done"})
        ASSERT_TRUE(run.watch.find(line)) << line << " missing from\n" << run.game.log();

    // The first picture is shown between these two lines.
    const double added = run.secondsAt("clip added");
    const double shown = run.secondsAt("clip showing");
    const double done = run.secondsAt("clip done");
    const std::vector<Piece> pieces = soundPieces(run.recording, run.layout);
    std::cout << "clip added at " << added << " s, shown by " << shown << " s, done at " << done << " s; ";
    printPieces(pieces, shown);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.size(), 1u);
    EXPECT_GT(pieces.front().start, added - 0.1);
    EXPECT_LT(pieces.front().start, shown + 0.1);
    // The script learns the clip is done two frames after its sound's last
    // tick, and the clip's time, which keeps to the sound, comes to it once a
    // frame: the longest frame of the clip counts.
    const double longest =
        longestFrame(run.watch, [](const std::string& line) { return line == "frame" || line == "clip done"; });
    std::cout << "longest frame of the clip " << longest << " s\n";
    if (judgeable("the end of the sound", 0.25, longest)) {
        EXPECT_NEAR(pieces.back().end, done, 0.25 + 2 * longest);
    }
}

// A clip laid out as ffmpeg writes it (sound pages of about a second, each
// after the pictures of its time).
struct RecordedClip {
    const char* name;
    int fps;
    int seconds;
    int channels;
    int rate;
    double tone;
    // The main thread stalls for a second in the clip's second second.
    bool stall;
};

void PrintTo(const RecordedClip& clip, std::ostream* out)
{
    *out << clip.name;
}

class GameVideoSound : public ::testing::TestWithParam<RecordedClip> {};

TEST_P(GameVideoSound, IsOneStretchAtItsPitchAndTheClipPlaysInItsLength)
{
    const RecordedClip clip = GetParam();
    // The stall spins while the save "stall" exists; the test removes it.
    const std::string script = showsClip("clip", 5) + "const bool stall = " + (clip.stall ? "true" : "false") +
        ";\nconst float length = " + std::to_string(clip.seconds) + R"(;
bool stalled = false;
void update(float tpf)
{
    showClip();
    if (stall && shown && !stalled && clip.time > 1.5) {
        stalled = true;
        save("stall");
        print("stall begins");
        while (peekSave("stall") != "") {}
        print("stall ends");
    }
    if (shown && clip.time > length - 1)
        print("frame");
    if (shown && clip.done) {
        print("clip done");
        exit();
    }
}
)";
    const vorel::test::TemporaryFolder folder;
    // Grainy pictures, whose packets are as large as those of a filmed clip.
    const std::string bytes = encodeTestVideo({.width = 160,
                                               .height = 96,
                                               .fps = clip.fps,
                                               .frames = std::vector(static_cast<std::size_t>(clip.fps * clip.seconds),
                                                                     vorel::test::yuvBlue),
                                               .grain = 4,
                                               .channels = clip.channels,
                                               .rate = clip.rate,
                                               .tone = clip.tone,
                                               .soundPageSeconds = 1.0});
    LoadedRecording run(packScenario(folder.path, script, {{"clip", bytes}}));
    const fs::path stallSave = run.game.saveFolder() / "stall.sav";
    run.run("clip done", [&](const std::atomic<bool>& finished) {
        while (!finished && !fs::exists(stallSave))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (finished)
            return;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        fs::remove(stallSave);
    });
    if (HasFatalFailure())
        return;
    for (const char* line : {"clip added", "clip showing", "clip done"})
        ASSERT_TRUE(run.watch.find(line)) << line << " missing from\n" << run.game.log();
    if (clip.stall) {
        ASSERT_TRUE(run.watch.find("stall begins") && run.watch.find("stall ends")) << run.game.log();
        const double stalled = run.secondsAt("stall ends") - run.secondsAt("stall begins");
        std::cout << "the main thread stalled for " << stalled << " s\n";
        EXPECT_GE(stalled, 0.9);
    }
    const double shown = run.secondsAt("clip showing");
    const std::vector<Piece> pieces = soundPieces(run.recording, run.layout);
    ASSERT_FALSE(pieces.empty());
    // The clip's time keeps to its sound, which a starved machine may start
    // after the first picture shows: the clip plays from then.
    const double played = run.secondsAt("clip done") - std::max(shown, longestPiece(pieces).start);
    std::cout << clip.seconds << " s clip played in " << played << " s from its sound's start; ";
    printPieces(pieces, shown);
    EXPECT_EQ(pieces.size(), 1u);
    const double longest = longestLastFrame(run.watch);
    if (judgeable("the clip's play time", 0.1 * clip.seconds, longest)) {
        EXPECT_LT(played, 1.1 * clip.seconds + 2 * longest);
    }
    const double frequency = toneFrequency(run, longestPiece(pieces));
    std::cout << "tone heard at " << frequency << " Hz\n";
    EXPECT_NEAR(frequency, clip.tone, 0.05 * clip.tone);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, GameVideoSound,
    ::testing::Values(RecordedClip{"SixtyFpsWithAStall", 60, 4, 2, 44100, 440.0, true},
                      RecordedClip{"ThirtyFps", 30, 3, 2, 44100, 440.0, false},
                      RecordedClip{"FiveOneChannels", 30, 3, 6, 48000, 300.0, false},
                      RecordedClip{"FourChannels", 30, 3, 4, 44100, 300.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A clip's sound layout: its chunks for the sound thread (65536 values) last
// about 0.7 s at 44100 Hz in stereo, 3 s at 22050 Hz in mono.
struct SoundLayout {
    const char* name;
    int channels;
    int rate;
};

void PrintTo(const SoundLayout& layout, std::ostream* out)
{
    *out << layout.name;
}

class GameVideoLateSource : public ::testing::TestWithParam<SoundLayout> {};

TEST_P(GameVideoLateSource, SoundKeepsToThePicturesWithoutASkipOrAStall)
{
    // Silent looping sounds take all four sources; the fifth finds none. The
    // video's sound waits without a source until the first one stops.
    const std::string script = sourcesTakenDeclarations + timedClip(sourcesTaken("1.5"));
    constexpr double length = 4.0;
    constexpr double step = 2.5;
    const vorel::test::TemporaryFolder folder;
    const std::string bytes = encodeTestVideo({.width = 160,
                                               .height = 96,
                                               .fps = 60,
                                               .frames = std::vector(240, vorel::test::yuvBlue),
                                               .channels = GetParam().channels,
                                               .rate = GetParam().rate,
                                               .tone = 440.0,
                                               .toneStepSeconds = step,
                                               .steppedTone = 880.0,
                                               .soundPageSeconds = 1.0});
    LoadedRecording run(packScenario(folder.path, script, {{"clip", bytes}}), 4, false);
    run.run("clip done");
    if (HasFatalFailure())
        return;
    for (const char* line : {"No OpenAL source left for sounds/bell.ogg.",
                             "No OpenAL source left for a video's sound; it plays once one is free.", "source freed",
                             "clip showing", "clip done"})
        ASSERT_TRUE(run.watch.find(line)) << line << " missing from\n" << run.game.log();

    // The clip's time less the recording's, from the frame that frees the
    // source on: the same throughout unless the pictures skip or stall.
    const double freed = run.secondsAt("source freed");
    std::optional<double> atFree;
    double furthest = 0.0;
    double stepShown = 0.0;
    for (const LogWatch::Moment& moment : run.watch.moments) {
        if (moment.line.rfind("time ", 0) != 0)
            continue;
        const double clipTime = std::stod(moment.line.substr(5));
        const double at = run.secondsAt(moment);
        if (at < freed)
            continue;
        if (!atFree)
            atFree = clipTime - at;
        if (std::abs(clipTime - at - *atFree) > std::abs(furthest))
            furthest = clipTime - at - *atFree;
        // When the clip's clock, as the first frame past the step reads it,
        // was at the step: a late frame does not move it.
        if (stepShown == 0.0 && clipTime >= step)
            stepShown = at - (clipTime - step);
    }
    const double longest =
        longestFrame(run.watch, [](const std::string& line) { return line.rfind("time ", 0) == 0; });
    // The start of the first 40 ms of the higher tone heard in the clip's
    // sound.
    const std::vector<Piece> pieces = soundPieces(run.recording, run.layout);
    ASSERT_FALSE(pieces.empty());
    const Piece& sound = longestPiece(pieces);
    double stepHeard = 0.0;
    for (double at = sound.start; stepHeard == 0.0 && at + 0.04 < sound.end; at += 0.005) {
        if (toneFrequency(run, {at, at + 0.04}) > 660.0)
            stepHeard = at;
    }
    const double shown = run.secondsAt("clip showing");
    // From the freeing on the sound keeps the clip's time: the rest of the
    // clip plays in its length. (Before, the smoothed frame time does, which
    // falls behind when the machine gives the game long frames.)
    ASSERT_TRUE(atFree);
    const double rest = length - (freed + *atFree);
    const double played = run.secondsAt("clip done") - freed;
    std::cout << "source freed " << freed - shown << " s after the clip showed; from then its time less the "
              << "recording's strays by up to " << furthest << " s; the tone steps at " << stepHeard - shown
              << " s, the picture at " << stepShown - shown << " s; the clip's last " << rest << " s played in "
              << played << " s, its longest frame " << longest << " s\n";
    printPieces(pieces, shown);
    EXPECT_EQ(pieces.size(), 1u);
    // Under load, frames come late.
    if (judgeable("the clip's time against the recording's", 0.25, longest)) {
        EXPECT_LT(std::abs(furthest), 0.25 + longest);
    }
    if (judgeable("the step heard with its picture", 0.2, longest)) {
        EXPECT_NEAR(stepHeard, stepShown, 0.2 + longest);
    }
    if (judgeable("the clip's play time", 0.1 * length, longest)) {
        EXPECT_NEAR(played, rest, 0.1 * length + 2 * longest);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, GameVideoLateSource,
                         ::testing::Values(SoundLayout{"Stereo", 2, 44100}, SoundLayout{"Mono", 1, 22050}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
