// Clips in the real game keep their time, recorded with OpenAL Soft's wave
// writer while busy loops load every core: a sound track that starts late by
// its granule positions is heard late, in step with the pictures; whatever the
// order of a clip's pages it plays in its length with its sound in one
// stretch, in little memory; a clip of few pictures a second whose sound finds
// an OpenAL source only midway keeps its sound in step.

#include "tests/game/GameRecording.h"
#include "tests/video/TestVideoEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace game_test;
using vorel::test::encodeTestVideo;
using vorel::test::TestVideoSpec;

// Records the game until the clip is done; fails when a line of the clip or
// one of more is missing.
void runClip(LoadedRecording& run, std::initializer_list<const char*> more = {},
             const std::function<void(const std::atomic<bool>& finished)>& beside = {})
{
    run.run("clip done", beside);
    if (::testing::Test::HasFatalFailure())
        return;
    std::vector<const char*> lines{"clip showing", "clip done"};
    lines.insert(lines.end(), more);
    for (const char* line : lines)
        ASSERT_TRUE(run.watch.find(line)) << line << " missing from\n" << run.game.log();
}

// The clip's times noted in the lines "time T" with the recording's seconds
// when each line appeared.
struct ClipClock {
    std::vector<std::pair<double, double>> times;
    double longestFrame = 0.0;

    explicit ClipClock(const LoadedRecording& run)
        : longestFrame(game_test::longestFrame(run.watch, isTime))
    {
        for (const LogWatch::Moment& moment : run.watch.moments) {
            if (isTime(moment.line))
                times.emplace_back(std::stod(moment.line.substr(5)), run.secondsAt(moment));
        }
    }

    static bool isTime(const std::string& line) { return line.rfind("time ", 0) == 0; }

    // Seconds into the recording when the clip's clock passed t, as the first
    // frame past it reads it: a late frame does not move it.
    std::optional<double> passed(double t) const
    {
        for (const auto& [clipTime, at] : times) {
            if (clipTime >= t)
                return at - (clipTime - t);
        }
        return std::nullopt;
    }

    // The most the clip's time less the recording's strays from its value at
    // the first line from seconds on.
    double stray(double from) const
    {
        std::optional<double> first;
        double furthest = 0.0;
        for (const auto& [clipTime, at] : times) {
            if (at < from)
                continue;
            if (!first)
                first = clipTime - at;
            furthest = std::max(furthest, std::abs(clipTime - at - *first));
        }
        return furthest;
    }
};

// Seconds into the recording where the first 40 ms of a tone above hertz
// start within the piece; 0 when none.
double toneAbove(const LoadedRecording& run, const Piece& piece, double hertz)
{
    for (double at = piece.start; at + 0.04 < piece.end; at += 0.005) {
        if (toneFrequency(run, {at, at + 0.04}) > hertz)
            return at;
    }
    return 0.0;
}

struct LateSound {
    const char* name;
    double start;
    double seconds;
};

class GameVideoLateSound : public ::testing::TestWithParam<LateSound> {};

// The tone starts at its offset and steps from 440 to 880 Hz 2 s later: both
// are heard when the clip's clock passes them.
TEST_P(GameVideoLateSound, IsHeardWhenThePicturesReachIt)
{
    const LateSound late = GetParam();
    const vorel::test::TemporaryFolder folder;
    const std::string bytes = encodeTestVideo(
        {.width = 160, .height = 96, .fps = 30,
         .frames = std::vector(static_cast<std::size_t>(late.seconds * 30), vorel::test::yuvBlue), .grain = 4,
         .channels = 2, .rate = 44100, .tone = 440.0, .toneStepSeconds = 2.0, .steppedTone = 880.0,
         .soundPageSeconds = 1.0, .soundStartSeconds = late.start});
    LoadedRecording run(packScenario(folder.path, timedClip(), {{"clip", bytes}}));
    runClip(run);
    if (HasFatalFailure())
        return;
    const ClipClock clock(run);
    const std::vector<Piece> pieces = soundPieces(run.recording, run.layout);
    ASSERT_FALSE(pieces.empty());
    const double shown = run.secondsAt("clip showing");
    printPieces(pieces, shown);
    const std::optional<double> startShown = clock.passed(late.start);
    const std::optional<double> stepShown = clock.passed(late.start + 2.0);
    ASSERT_TRUE(startShown && stepShown);
    const double stepHeard = toneAbove(run, pieces.front(), 660.0);
    std::cout << "sound starting " << late.start << " s into the clip: heard "
              << pieces.front().start - *startShown << " s after the pictures reach it, its step "
              << stepHeard - *stepShown << " s after; longest frame " << clock.longestFrame << " s\n";
    EXPECT_EQ(pieces.size(), 1u);
    if (judgeable("the sound's start and step with their pictures", 0.1, clock.longestFrame)) {
        EXPECT_NEAR(pieces.front().start, *startShown, 0.1 + clock.longestFrame);
        EXPECT_NEAR(stepHeard, *stepShown, 0.1 + clock.longestFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, GameVideoLateSound,
                         ::testing::Values(LateSound{"FiveSeconds", 5.0, 15.0}, LateSound{"ThreeTenths", 0.3, 5.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A clip whose sound pages are moved against its pictures.
struct PageOrder {
    const char* name;
    int width;
    int height;
    int fps;
    double seconds;
    int grain;
    // How far the sound pages are moved (see moveSoundPages).
    double soundMoved;
};

void PrintTo(const PageOrder& order, std::ostream* out)
{
    *out << order.name;
}

TestVideoSpec pageOrderSpec(const PageOrder& order)
{
    return {.width = order.width, .height = order.height, .fps = order.fps,
            .frames = std::vector(static_cast<std::size_t>(order.seconds * order.fps), vorel::test::yuvBlue),
            .grain = order.grain, .channels = 2, .rate = 44100, .soundPageSeconds = 1.0};
}

std::string pageOrderClip(const PageOrder& order)
{
    const TestVideoSpec spec = pageOrderSpec(order);
    return vorel::test::moveSoundPages(encodeTestVideo(spec), spec, order.soundMoved);
}

class GameVideoPageOrder : public ::testing::TestWithParam<PageOrder> {};

TEST_P(GameVideoPageOrder, PlaysInItsLengthWithItsSoundInOneStretch)
{
    const PageOrder order = GetParam();
    const vorel::test::TemporaryFolder folder;
    const std::string clip = pageOrderClip(order);
    std::cout << order.name << ": " << static_cast<double>(clip.size()) / order.seconds / (1 << 20) << " MB/s\n";
    LoadedRecording run(packScenario(folder.path, timedClip(), {{"clip", clip}}));
    // How crowded the machine is while the clip plays: the decoding threads
    // may starve while the game's frames stay short.
    double crowding = 0.0;
    int samples = 0;
    runClip(run, {}, [&](const std::atomic<bool>& finished) {
        for (; !finished; ++samples) {
            crowding += runnableThreadsPerProcessor();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    if (HasFatalFailure())
        return;
    crowding /= std::max(samples, 1);
    const ClipClock clock(run);
    const double shown = run.secondsAt("clip showing");
    const double played = run.secondsAt("clip done") - shown;
    const std::vector<Piece> pieces = soundPieces(run.recording, run.layout);
    std::cout << order.seconds << " s clip played in " << played << " s (" << played / order.seconds
              << "x), longest frame " << clock.longestFrame << " s; ";
    printPieces(pieces, shown);
    ASSERT_FALSE(pieces.empty());
    if (judgeable("the sound's start with the first picture", 0.2, clock.longestFrame)) {
        EXPECT_LT(pieces.front().start - shown, 0.2 + clock.longestFrame);
    }
    std::cout << "runnable threads per processor while it played: " << crowding << "\n";
    // Two busy loops a processor beside the test's own one leave about four.
    if (decodesAtFullSpeed("the clip's play in real time") &&
        machineGaveEnough("the clip's play in real time", crowding, 6.0,
                          std::to_string(crowding) + " runnable threads per processor")) {
        EXPECT_EQ(pieces.size(), 1u);
        EXPECT_LT(played, 1.1 * order.seconds + 2 * clock.longestFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, GameVideoPageOrder,
    ::testing::Values(PageOrder{"Interleaved24Fps", 320, 176, 24, 10.0, 4, 0.0},
                      PageOrder{"Interleaved30Fps", 320, 176, 30, 10.0, 4, 0.0},
                      PageOrder{"Interleaved60Fps", 320, 176, 60, 10.0, 4, 0.0},
                      PageOrder{"SoundEightSecondsBehind", 640, 360, 30, 12.0, 12, 8.0},
                      PageOrder{"SoundFirst", 640, 360, 30, 12.0, 12, -1e6}),
    [](const auto& info) { return std::string(info.param.name); });

// A long clip of small pictures, its sound pages all before its pictures or
// interleaved: the game's peak memory a few seconds into it.
long peakKilobytesPlaying(const std::string& clip)
{
    const vorel::test::TemporaryFolder folder;
    LoadedRecording run(packScenario(folder.path, showsClip("clip", 20) + R"(
void update(float tpf)
{
    if (showClip() && clip.time > 3) {
        print("three seconds in");
        exit();
    }
}
)",
                                     {{"clip", clip}}));
#if defined(__SANITIZE_ADDRESS__)
    // Freed memory the sanitizer keeps back would count in the peak, as much
    // as the allocations' churn happens to leave there.
    const char* options = std::getenv("ASAN_OPTIONS");
    run.game.setEnvironment("ASAN_OPTIONS", std::string(options ? options : "") + ":quarantine_size_mb=0");
#endif
    long peak = 0;
    run.run("three seconds in", [&](const std::atomic<bool>& finished) {
        while (!finished) {
            peak = std::max(peak, statusKilobytes(run.game.id(), "VmHWM:"));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_TRUE(run.watch.find("three seconds in")) << run.game.log();
    return peak;
}

TEST(GameVideoPageOrderMemory, SoundPagesBeforeThePicturesTakeNoMoreMemory)
{
    PageOrder order{"Interleaved", 160, 96, 5, 300.0, 4, 0.0};
    const std::string interleaved = pageOrderClip(order);
    order.soundMoved = -1e6;
    const std::string soundFirst = pageOrderClip(order);
    const long interleavedPeak = peakKilobytesPlaying(interleaved);
    const long soundFirstPeak = peakKilobytesPlaying(soundFirst);
    std::cout << "300 s clip, peak memory 3 s in: interleaved " << interleavedPeak / 1024 << " MB, sound first "
              << soundFirstPeak / 1024 << " MB\n";
    EXPECT_GT(interleavedPeak, 0);
    EXPECT_LT(soundFirstPeak, interleavedPeak + 30 * 1024);
}

TEST(GameVideoFewPicturesASecond, SoundThatFindsASourceMidwayKeepsInStep)
{
    // Silent looping sounds take all four sources; the clip's sound waits
    // without one until the first stops, 4 s into the clip, while the
    // decoder leads the pictures shown by 30 pictures (6 s) and more.
    const std::string script = timedClip(sourcesTaken("4"));
    const vorel::test::TemporaryFolder folder;
    const std::string bytes = encodeTestVideo({.width = 160, .height = 96, .fps = 5,
                                               .frames = std::vector(60, vorel::test::yuvBlue), .channels = 2,
                                               .rate = 44100, .tone = 440.0, .toneStepSeconds = 8.0,
                                               .steppedTone = 880.0, .soundPageSeconds = 1.0});
    LoadedRecording run(packScenario(folder.path, sourcesTakenDeclarations + script, {{"clip", bytes}}),
                        4, false);
    runClip(run, {"No OpenAL source left for a video's sound; it plays once one is free.", "source freed"});
    if (HasFatalFailure())
        return;
    const ClipClock clock(run);
    const double freed = run.secondsAt("source freed");
    const double shown = run.secondsAt("clip showing");
    const std::vector<Piece> pieces = soundPieces(run.recording, run.layout);
    ASSERT_FALSE(pieces.empty());
    const std::optional<double> stepShown = clock.passed(8.0);
    ASSERT_TRUE(stepShown);
    const double stepHeard = toneAbove(run, pieces.front(), 660.0);
    const double played = run.secondsAt("clip done") - shown;
    std::cout << "source freed " << freed - shown << " s after the clip showed, sound from "
              << pieces.front().start - shown << " s; the tone steps " << stepHeard - *stepShown
              << " s after the picture; the clock strays by " << clock.stray(freed) << " s; 12 s clip played in "
              << played << " s; ";
    printPieces(pieces, shown);
    EXPECT_EQ(pieces.size(), 1u);
    if (judgeable("the sound's start at the freeing and its clock", 0.25, clock.longestFrame)) {
        EXPECT_NEAR(pieces.front().start, freed, 0.25 + clock.longestFrame);
        EXPECT_LT(clock.stray(freed), 0.25 + clock.longestFrame);
    }
    if (judgeable("the step heard with its picture", 0.1, clock.longestFrame)) {
        EXPECT_NEAR(stepHeard, *stepShown, 0.1 + clock.longestFrame);
    }
    if (judgeable("the clip's play time", 1.2, clock.longestFrame)) {
        EXPECT_NEAR(played, 12.0, 1.2 + 2 * clock.longestFrame);
    }
}

} // namespace
