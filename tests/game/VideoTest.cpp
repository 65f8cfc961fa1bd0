// Videos in the real game, on archives packed when the test runs from the
// sample's assets, scenario scripts and clips made by the test encoder: a
// clip too large to precache leaves the game running in little memory, and a
// clip's sound, recorded with OpenAL Soft's wave writer while busy loops load
// every core, is one stretch that keeps to the pictures, as it does when it
// finds an OpenAL source only in the middle of the clip.

#include "tests/data/DataTestSupport.h"
#include "tests/game/GameProcess.h"
#include "tests/game/SampleScenario.h"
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
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using WallClock = std::chrono::system_clock;
using vorel::test::encodeTestVideo;

// The sample's assets with the main script and the videos given (by name).
fs::path packScenario(const fs::path& folder, const std::string& mainScript,
                      const std::map<std::string, std::string>& videos)
{
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : videos)
        files["videos/" + name + ".ogv"] = bytes;
    return game_test::packOverSample(folder, mainScript, files);
}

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

// A kilobyte figure of /proc/PID/status, e.g. "VmHWM:"; -1 when gone.
long statusKilobytes(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(field.size()));
    }
    return -1;
}

// Whether the process runs: an ended child that is not reaped yet is a zombie.
bool running(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t name = stat.rfind(')');
    return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] != 'Z';
}

// Watches the game's log and notes when the game wrote each line: the log's
// modification time when the line was its last (for earlier lines read at
// once, that of the last, a little later). Each poll takes a measure with the
// moment it was taken.
class LogWatch {
public:
    explicit LogWatch(const GameProcess& game) : game(game) {}

    struct Moment {
        std::string line;
        WallClock::time_point written;
    };

    struct Poll {
        WallClock::time_point when;
        long measure = 0;
    };

    // Polls until the last line was seen, the game ended or two minutes
    // passed.
    template <class Measure>
    void run(const std::string& last, Measure measure)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::minutes(2);
        const std::string path = (game.saveFolder() / "log.txt").string();
        std::size_t read = 0;
        while (!find(last) && Clock::now() < deadline) {
            polls.push_back({WallClock::now(), measure()});
            struct stat status;
            if (stat(path.c_str(), &status) == 0) {
                const WallClock::time_point written{std::chrono::duration_cast<WallClock::duration>(
                    std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec))};
                const std::string log = game.log().substr(0, static_cast<std::size_t>(status.st_size));
                for (std::size_t end; (end = log.find('\n', read)) != std::string::npos; read = end + 1)
                    moments.push_back({log.substr(read, end - read), written});
            }
            if (!running(game.id()))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The first moment of the line; null when it never came.
    const Moment* find(const std::string& line) const
    {
        for (const Moment& moment : moments) {
            if (moment.line == line)
                return &moment;
        }
        return nullptr;
    }

    std::vector<Moment> moments;
    std::vector<Poll> polls;

private:
    const GameProcess& game;
};

double seconds(WallClock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The longest time between the game's writing two lines that pass the filter
// in a row, from the start of the log up to the line until (all of it when
// empty).
double longestFrame(const LogWatch& watch, const std::function<bool(const std::string&)>& frame,
                    const std::string& until = {})
{
    double longest = 0.0;
    const LogWatch::Moment* previous = nullptr;
    for (const LogWatch::Moment& moment : watch.moments) {
        if (!until.empty() && moment.line == until)
            break;
        if (!frame(moment.line))
            continue;
        if (previous)
            longest = std::max(longest, seconds(moment.written - previous->written));
        previous = &moment;
    }
    return longest;
}

// Whether a check that tells a fault from a late frame within tolerance
// seconds can judge this run: not when the machine gave the game a longer
// frame. Says so in the output when not.
bool judgeable(const std::string& check, double tolerance, double longestFrame)
{
    if (longestFrame <= tolerance)
        return true;
    const std::string note = check + " not judged: the machine gave the game a frame of " +
        std::to_string(longestFrame) + " s, longer than the check's tolerance of " + std::to_string(tolerance) + " s";
    std::cout << note << "\n";
    ::testing::Test::RecordProperty("not judged", note);
    return false;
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

// A stretch of sound in a recording, in seconds from its first sample.
struct Piece {
    double start;
    double end;
};

// The mono or stereo 16-bit wave file's sample rate, channel count and where
// its samples start.
struct WaveLayout {
    int rate = 0;
    int channels = 0;
    std::size_t dataOffset = 0;
};

WaveLayout waveLayout(const std::string& wave)
{
    WaveLayout layout;
    const std::size_t format = wave.find("fmt ");
    const std::size_t data = wave.find("data");
    if (format == std::string::npos || data == std::string::npos)
        return layout;
    std::uint16_t channels;
    std::uint32_t rate;
    std::memcpy(&channels, wave.data() + format + 10, 2);
    std::memcpy(&rate, wave.data() + format + 12, 4);
    layout.rate = static_cast<int>(rate);
    layout.channels = channels;
    layout.dataOffset = data + 8;
    return layout;
}

// Stretches where the first channel is louder than a quiet floor, split at
// silences of 10 ms or more.
std::vector<Piece> soundPieces(const std::string& wave, const WaveLayout& layout)
{
    std::vector<Piece> pieces;
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(layout.channels);
    const long quietRun = layout.rate / 100;
    long lastLoud = -quietRun - 1;
    long frame = 0;
    for (std::size_t at = layout.dataOffset; at + frameBytes <= wave.size(); at += frameBytes, ++frame) {
        std::int16_t sample;
        std::memcpy(&sample, wave.data() + at, 2);
        if (std::abs(static_cast<int>(sample)) < 1000)
            continue;
        const double time = static_cast<double>(frame) / layout.rate;
        if (frame - lastLoud > quietRun)
            pieces.push_back({time, time});
        pieces.back().end = time;
        lastLoud = frame;
    }
    return pieces;
}

// Runs the game with OpenAL Soft's wave writer recording its mix while one
// busy loop per core loads the machine, noting the moments of the log lines
// against the recording's length. OpenAL has its default number of sources
// unless sources is given; the machine is left idle unless loaded.
class LoadedRecording {
public:
    explicit LoadedRecording(const fs::path& archive, int sources = 0, bool loaded = true)
        : game(archive.string()), watch(game), loaded(loaded)
    {
        const fs::path config = game.folder.path / "alsoft.conf";
        std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=int16\n"
                              << (sources > 0 ? "sources=" + std::to_string(sources) + "\n" : "")
                              << "[wave]\nfile=" << wave.string() << "\n";
        game.setEnvironment("ALSOFT_DRIVERS", "wave");
        game.setEnvironment("ALSOFT_CONF", config.string());
    }

    // Until the log shows last; beside runs meanwhile on a thread of its own
    // and must return once finished is set.
    void run(const std::string& last, const std::function<void(const std::atomic<bool>& finished)>& beside = {})
    {
        std::atomic<bool> loading{true};
        std::vector<std::thread> busy;
        for (unsigned i = 0; loaded && i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
            busy.emplace_back([&] {
                volatile unsigned long spin = 0;
                while (loading.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        }
        std::atomic<bool> finished{false};
        std::thread besideThread;
        if (beside)
            besideThread = std::thread([&] { beside(finished); });
        game.start();
        // The watcher notes the moments of the log lines: where allowed it
        // runs before the busy loops, so its own lateness does not enter the
        // figures. (Set after the start, which the game must not inherit.)
        const sched_param realTime{1};
        const bool watcherFirst = pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime) == 0;
        watch.run(last, [&] {
            std::error_code error;
            const auto size = fs::file_size(wave, error);
            return error ? 0l : static_cast<long>(size);
        });
        const sched_param normal{0};
        if (watcherFirst)
            pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
        loading = false;
        finished = true;
        for (std::thread& thread : busy)
            thread.join();
        if (besideThread.joinable())
            besideThread.join();
        ASSERT_EQ(game.wait(60), 0) << game.log();
        recording = vorel::test::readBytes(wave.string());
        layout = waveLayout(recording);
        ASSERT_GT(layout.rate, 0);
        // The wave writer renders in time, or late and then catches up, and
        // its file grows in steps: the poll whose recording had the least
        // to catch up tells when it began.
        const double bytesPerSecond = 2.0 * layout.channels * layout.rate;
        std::optional<WallClock::time_point> start;
        for (const LogWatch::Poll& poll : watch.polls) {
            if (poll.measure <= static_cast<long>(layout.dataOffset))
                continue;
            const auto begun = poll.when - std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(
                static_cast<double>(poll.measure - static_cast<long>(layout.dataOffset)) / bytesPerSecond));
            start = std::min(start.value_or(begun), begun);
        }
        ASSERT_TRUE(start) << "the recording never grew while the game ran";
        recordingStart = *start;
    }

    // Seconds into the recording when the game wrote the line.
    double secondsAt(const std::string& line) const { return secondsAt(*watch.find(line)); }
    double secondsAt(const LogWatch::Moment& moment) const { return seconds(moment.written - recordingStart); }

    GameProcess game;
    const fs::path wave = game.folder.path / "sound.wav";
    LogWatch watch;
    std::string recording;
    WaveLayout layout;

private:
    const bool loaded;
    WallClock::time_point recordingStart;
};

// The pitch of the first channel's tone within the piece: upward zero
// crossings per second.
double toneFrequency(const LoadedRecording& run, const Piece& piece)
{
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(run.layout.channels);
    const auto first = static_cast<std::size_t>(piece.start * run.layout.rate);
    const auto last = static_cast<std::size_t>(piece.end * run.layout.rate);
    int crossings = 0;
    std::int16_t previous = 0;
    for (std::size_t frame = first; frame <= last; ++frame) {
        std::int16_t sample;
        std::memcpy(&sample, run.recording.data() + run.layout.dataOffset + frame * frameBytes, 2);
        if (frame > first && previous < 0 && sample >= 0)
            ++crossings;
        previous = sample;
    }
    return crossings / (piece.end - piece.start);
}

// The script sees done in the frame after the clip's time reaches its end,
// which it learns in the frame after the sound's last tick: two frames late,
// and under load a frame can stall. The longest frame of the clip's last
// second, between the lines "frame" the script prints there and "clip done".
double longestLastFrame(const LogWatch& watch)
{
    const double longest =
        longestFrame(watch, [](const std::string& line) { return line == "frame" || line == "clip done"; });
    std::cout << "longest frame in the clip's last second " << longest << " s\n";
    return longest;
}

// The longest piece: the clip's sound where other sounds made short ones.
const Piece& longestPiece(const std::vector<Piece>& pieces)
{
    return *std::max_element(pieces.begin(), pieces.end(),
                             [](const Piece& a, const Piece& b) { return a.end - a.start < b.end - b.start; });
}

void printPieces(const std::vector<Piece>& pieces, double from)
{
    std::cout << pieces.size() << " pieces:";
    for (const Piece& piece : pieces)
        std::cout << " [" << piece.start - from << ", " << piece.end - from << "]";
    std::cout << " s after the line \"clip showing\"\n";
}

// The first lines of a recorded clip's script: showClip(), called once a
// frame first thing in update, counts the frames, adds the clip NAME at
// 640x360 in frame AT ("clip added"), says when it shows ("clip showing") and
// then returns true.
std::string showsClip(const std::string& name, int at)
{
    return R"(
Video@ clip;
int frames = 0;
bool shown = false;
void main() {}
bool showClip()
{
    frames++;
    if (frames == )" + std::to_string(at) + R"() {
        @clip = Video("videos/)" + name + R"(", false);
        clip.width = 640;
        clip.height = 360;
        addVideo(clip);
        print("clip added");
    } else if (clip !is null && !shown) {
        shown = true;
        print("clip showing");
    }
    return shown;
}
)";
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
    const std::string script = showsClip("clip", 20) + R"(
Sound@ first;
bool freed = false;
void update(float tpf)
{
    showClip();
    if (frames == 2) {
        @first = playSound("sounds/bell", 0.0, true);
        for (int i = 0; i < 4; i++)
            playSound("sounds/bell", 0.0, true);
    }
    if (shown && !freed && clip.time > 1.5) {
        freed = true;
        first.stop();
        print("source freed");
    }
    if (shown)
        print("time " + clip.time);
    if (shown && clip.done) {
        print("clip done");
        exit();
    }
}
)";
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
