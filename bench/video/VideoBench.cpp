// The per-frame costs of video playback on the main and worker threads:
// writing a decoded 1280 x 720 picture in each output mode, copying it into
// a frame, and converting a frame's worth of sound into raw-sound chunks.

#include "platform/theoraplayer/TheoraPixels.h"
#include "render/DesktopDX9TheoraAudioInterface.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int width = 1280;
constexpr int height = 720;

void writePicture(benchmark::State& state)
{
    const auto mode = static_cast<TheoraOutputMode>(state.range(0));
    std::vector<unsigned char> luma(width * height), cb(width * height / 4), cr(width * height / 4);
    for (std::size_t i = 0; i < luma.size(); ++i)
        luma[i] = static_cast<unsigned char>(16 + i % 220);
    for (std::size_t i = 0; i < cb.size(); ++i) {
        cb[i] = static_cast<unsigned char>(16 + i % 224);
        cr[i] = static_cast<unsigned char>(240 - i % 224);
    }
    th_ycbcr_buffer planes = {{width, height, width, luma.data()},
                              {width / 2, height / 2, width / 2, cb.data()},
                              {width / 2, height / 2, width / 2, cr.data()}};
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height * 4);
    for (auto _ : state) {
        writeTheoraPicture(planes, TH_PF_420, 0, 0, width, height, mode, frame.data(), width);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(writePicture)->Arg(TH_BGRX)->Arg(TH_XYUV);

// 48 kHz stereo at 30 frames per second: 3200 floats a frame.
void queueSamples(benchmark::State& state)
{
    std::vector<float> samples(3200);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
    vorel::DesktopDX9TheoraAudioInterface audio(nullptr, 2, 48000);
    audio.rawSound = new vorel::RawSound(48000, true);
    for (auto _ : state) {
        audio.queueSamples(samples.data(), static_cast<int>(samples.size()));
        if (audio.rawSound->chunks.size() > 8)
            audio.rawSound->chunks.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples.size()));
}
BENCHMARK(queueSamples);

} // namespace
