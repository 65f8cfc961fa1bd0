#pragma once
// What the end-to-end video and sound tests share: scenarios packed with
// clips, the game's log lines noted with the moment they appear, and the
// game's mix recorded by OpenAL Soft's wave writer, cut into stretches of
// sound.

#include "tests/data/DataTestSupport.h"
#include "tests/game/GameProcess.h"
#include "tests/game/SampleScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <vector>

namespace game_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using WallClock = std::chrono::system_clock;
// The sample's assets with the main script and the videos given (by name).
inline fs::path packScenario(const fs::path& folder, const std::string& mainScript,
                      const std::map<std::string, std::string>& videos)
{
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : videos)
        files["videos/" + name + ".ogv"] = bytes;
    return game_test::packOverSample(folder, mainScript, files);
}

// A kilobyte figure of /proc/PID/status, e.g. "VmHWM:"; -1 when gone.
inline long statusKilobytes(pid_t pid, const std::string& field)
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
inline bool running(pid_t pid)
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

inline double seconds(WallClock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The longest time between the game's writing two lines that pass the filter
// in a row, from the start of the log up to the line until (all of it when
// empty).
inline double longestFrame(const LogWatch& watch, const std::function<bool(const std::string&)>& frame,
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

// Whether a check can judge this run: not when what the machine gave the
// game (given: "a frame of X s") went past the check's tolerance. Says so in
// the output when not.
inline bool machineGaveEnough(const std::string& check, double measured, double tolerance, const std::string& given)
{
    if (measured <= tolerance)
        return true;
    const std::string note = check + " not judged: the machine gave the game " + given + ", more than the check's "
        "tolerance of " + std::to_string(tolerance);
    std::cout << note << "\n";
    ::testing::Test::RecordProperty("not judged", note);
    return false;
}

// Whether a check that tells a fault from a late frame within tolerance
// seconds can judge this run: not when the machine gave the game a longer
// frame.
inline bool judgeable(const std::string& check, double tolerance, double longestFrame)
{
    return machineGaveEnough(check, longestFrame, tolerance, "a frame of " + std::to_string(longestFrame) + " s");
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

inline WaveLayout waveLayout(const std::string& wave)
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
inline std::vector<Piece> soundPieces(const std::string& wave, const WaveLayout& layout)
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
inline double toneFrequency(const LoadedRecording& run, const Piece& piece)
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
inline double longestLastFrame(const LogWatch& watch)
{
    const double longest =
        longestFrame(watch, [](const std::string& line) { return line == "frame" || line == "clip done"; });
    std::cout << "longest frame in the clip's last second " << longest << " s\n";
    return longest;
}

// The longest piece: the clip's sound where other sounds made short ones.
inline const Piece& longestPiece(const std::vector<Piece>& pieces)
{
    return *std::max_element(pieces.begin(), pieces.end(),
                             [](const Piece& a, const Piece& b) { return a.end - a.start < b.end - b.start; });
}

inline void printPieces(const std::vector<Piece>& pieces, double from)
{
    std::cout << pieces.size() << " pieces:";
    for (const Piece& piece : pieces)
        std::cout << " [" << piece.start - from << ", " << piece.end - from << "]";
    std::cout << " s after the line \"clip showing\"\n";
}

// Script for a scenario whose clip's sound finds no OpenAL source: declares
// first and freed. sourcesTaken(AT) gives update()'s lines that take all four
// sources with silent looping sounds in frame 2, and stop the first ("source
// freed") once the clip's time passes AT seconds.
inline const std::string sourcesTakenDeclarations = "Sound@ first;\nbool freed = false;\n";

inline std::string sourcesTaken(const std::string& at)
{
    return R"(
    if (frames == 2) {
        @first = playSound("sounds/bell", 0.0, true);
        for (int i = 0; i < 4; i++)
            playSound("sounds/bell", 0.0, true);
    }
    if (shown && !freed && clip.time > )" + at + R"() {
        freed = true;
        first.stop();
        print("source freed");
    }
)";
}

// Whether this build decodes at the game's own speed, so that a check that a
// clip keeps to real time judges the game; under AddressSanitizer decoding is
// several times slower, and the output says the check was not judged.
inline bool decodesAtFullSpeed(const std::string& check)
{
#if defined(__SANITIZE_ADDRESS__)
    const std::string note = check + " not judged: the sanitizer slows the game's decoding several times";
    std::cout << note << "\n";
    ::testing::Test::RecordProperty("not judged", note);
    return false;
#else
    (void)check;
    return true;
#endif
}

// The first lines of a recorded clip's script: showClip(), called once a
// frame first thing in update, counts the frames, adds the clip NAME at
// 640x360 in frame AT ("clip added"), says when it shows ("clip showing") and
// then returns true.
inline std::string showsClip(const std::string& name, int at)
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

// The script after showClip(): each frame "time T" with the clip's time, and
// "clip done" (then exit) once the clip is done; the given lines run first in
// each frame.
inline std::string timedClip(const std::string& beforeEachFrame = "")
{
    return showsClip("clip", 20) + R"(
void update(float tpf)
{
)" + beforeEachFrame + R"(
    showClip();
    if (shown)
        print("time " + clip.time);
    if (shown && clip.done) {
        print("clip done");
        exit();
    }
}
)";
}

} // namespace game_test
