// The sound thread's work: decoding one stream buffer, and one tick with
// several looping streams playing (OpenAL's null backend).

#include <benchmark/benchmark.h>

#include "sound/DesktopOpenALSoundSystem.h"
#include "tests/sound/SoundTestSupport.h"

namespace vorel {
namespace {

// The comma expression runs useOpenALDriver("null") during static initialisation, before main runs
// any benchmark; the bool only carries that call.
const bool nullDriver = (test::useOpenALDriver("null"), true);

// Members are built in declaration order, so the log and archive exist before the sound system is
// made and the device opened, and the device is closed before they go.
struct OpenModule {
    OpenModule() { module.openDevice(); }
    ~OpenModule() { module.closeDevice(); }

    test::SharedLog log;
    test::SoundArchive archive{test::soundEntries()};
    DesktopOpenALSoundSystem module;
};

void decodeOneBuffer(benchmark::State& state)
{
    OpenModule open;
    RCRef<ogg_stream> stream(new ogg_stream(StreamState::Playing, 1.0f, 0.0f, true, "long", false));
    stream->open(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(stream->fillBuffer(stream->buffers[0]));
    // Counts a fixed 65536 bytes per fillBuffer call.
    state.SetBytesProcessed(state.iterations() * 65536);
    stream->close();
}
BENCHMARK(decodeOneBuffer)->Unit(benchmark::kMicrosecond);

void tickWithStreams(benchmark::State& state)
{
    OpenModule open;
    std::vector<RCRef<ISound>> sounds;
    // The returned references are kept so every looping sound stays alive for the whole run.
    for (int i = 0; i < state.range(0); ++i)
        sounds.emplace_back(open.module.playSound("long", 0.5f, true, true));
    open.module.playMusic("long", 1.0f, 1.0f, true);
    // This first tick is outside the timed loop.
    open.module.tick();
    for (auto _ : state)
        open.module.tick();
}
BENCHMARK(tickWithStreams)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vorel
