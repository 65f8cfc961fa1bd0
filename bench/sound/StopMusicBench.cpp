// How long the main thread waits in request calls while the sound thread
// starts new music (OpenAL's null backend, the real sound thread).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Core.h"
#include "core/DesktopTimer.h"
#include "sound/DesktopOpenALSoundSystem.h"
#include "tests/sound/SoundTestSupport.h"

namespace vorel {
namespace {

const bool nullDriver = (test::useOpenALDriver("null"), true);

using Clock = std::chrono::steady_clock;

// Each iteration asks for music (two pieces in turn), polls under the request
// lock until the sound thread has taken the request, then calls stopMusic for
// three ticks while the new music starts, a call every quarter millisecond so
// that few calls are cut by the scheduler. Every lock-taking call is timed;
// the counters are the longest wait of the run and the median over the
// iterations of each one's longest wait, in milliseconds, and the share of
// iterations with a wait over 2 ms (a fifth of the sound thread's period).
void stopMusicWhileMusicStarts(benchmark::State& state)
{
    test::SharedLog log;
    test::SoundArchive archive{test::soundEntries()};
    DesktopTimer timer;
    Core engine(&timer);
    Core* previousCore = core;
    core = &engine;
    timer.start();
    DesktopOpenALSoundSystem module;
    if (!module.init()) {
        state.SkipWithError("no audio");
        core = previousCore;
        return;
    }

    std::vector<double> longest;
    int round = 0;
    for (auto _ : state) {
        module.playMusic(round++ % 2 ? "long" : "second", 0.0f, 1.0f, true);
        double worst = 0.0;
        auto timed = [&](auto call) {
            const auto start = Clock::now();
            call();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        const auto pause = std::chrono::microseconds(250);
        bool taken = false;
        while (!taken) {
            timed([&] {
                const std::lock_guard guard(module.requestLock);
                taken = module.musicRequests.empty();
            });
            std::this_thread::sleep_for(pause);
        }
        const auto end = Clock::now() + std::chrono::milliseconds(60);
        while (Clock::now() < end) {
            timed([&] { module.stopMusic(0.0f); });
            std::this_thread::sleep_for(pause);
        }
        longest.push_back(worst);
    }
    module.shutdown();
    core = previousCore;

    std::sort(longest.begin(), longest.end());
    state.counters["longest_ms"] = longest.back();
    state.counters["median_longest_ms"] = longest[longest.size() / 2];
    state.counters["share_over_2ms"] =
        double(std::count_if(longest.begin(), longest.end(), [](double wait) { return wait > 2.0; })) /
        double(longest.size());
}
BENCHMARK(stopMusicWhileMusicStarts)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vorel
