// Decoding whole Theora clips, 720p and 1080p, made at start-up by the
// project's own writer: through the playback layer (a manager with one
// worker, pictures written as BGRX and taken by this thread as they become
// ready, the clip looping) against a bare libtheora loop over the same bytes, with and without
// the same picture conversion. "fps" is pictures per second of wall time;
// "cpu_ms" is the process's CPU time per picture, all threads, which a busy
// machine disturbs less than the wall time.

#include "platform/theoraplayer/TheoraPixels.h"
#include "platform/theoraplayer/TheoraVideoManager.h"
#include "tests/video/MemoryDataSource.h"
#include "tools/TheoraWriter.h"

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int clipFrames = 48;
constexpr int framesPerSecond = 24;

// A panning field of coloured 8x8 blocks with a ball crossing it: texture
// and motion, so that the decoder does the work of real footage.
vorel::Canvas picture(int width, int height, int index)
{
    static const std::vector<vorel::Rgba> palette = [] {
        std::mt19937 random(7);
        std::vector<vorel::Rgba> colours(4096);
        for (vorel::Rgba& colour : colours)
            colour = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                      static_cast<std::uint8_t>(random()), 255};
        return colours;
    }();
    vorel::Canvas canvas(width, height);
    const int shift = index * 3;
    for (int y = -8; y < height; y += 8) {
        for (int x = -8; x < width; x += 8) {
            const int column = (x + shift) / 8 + 1000;
            const int row = y / 8 + 1000;
            const float left = static_cast<float>(x - (shift % 8));
            canvas.fillRect(left, static_cast<float>(y), 8, 8, palette[(column * 61 + row * 17) % palette.size()]);
        }
    }
    canvas.fillEllipse(static_cast<float>(width) * index / clipFrames, height / 2.0f, height / 6.0f,
                       height / 6.0f, {250, 240, 60, 255});
    return canvas;
}

// The clip's bytes, written once per size.
const std::string& clip(int width, int height)
{
    static std::map<std::pair<int, int>, std::string> clips;
    std::string& bytes = clips[{width, height}];
    if (bytes.empty()) {
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("vorel-clip-" + std::to_string(getpid()) + "-" +
                                            std::to_string(width) + ".ogv");
        vorel::PcmSound silence;
        silence.rate = 48000;
        silence.channels = 2;
        silence.samples.assign(static_cast<std::size_t>(silence.rate) * 2 * clipFrames / framesPerSecond, 0);
        vorel::writeTheoraVideo({width, height, framesPerSecond, clipFrames},
                                [&](int index) { return picture(width, height, index); }, silence, file);
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(file);
    }
    return bytes;
}

// Decodes every picture of the clip with libtheora alone; with convert, also
// writes each as BGRX the way the layer does.
int decodeBare(const std::string& bytes, bool convert, std::vector<std::uint8_t>& pixels)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    th_info info;
    th_comment comment;
    th_info_init(&info);
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    ogg_stream_state stream;
    bool found = false;
    int pictures = 0;
    ogg_page page;
    ogg_packet packet;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (ogg_page_bos(&page)) {
            ogg_stream_state candidate;
            ogg_stream_init(&candidate, ogg_page_serialno(&page));
            ogg_stream_pagein(&candidate, &page);
            if (!found && ogg_stream_packetout(&candidate, &packet) == 1 &&
                th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
                stream = candidate;
                found = true;
            } else {
                ogg_stream_clear(&candidate);
            }
            continue;
        }
        if (!found || ogg_page_serialno(&page) != stream.serialno)
            continue;
        ogg_stream_pagein(&stream, &page);
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (!decoder) {
                if (th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                    continue;
                decoder = th_decode_alloc(&info, setup);
                pixels.resize(static_cast<std::size_t>(info.pic_width) * info.pic_height * 4);
            }
            if (th_decode_packetin(decoder, &packet, nullptr) != 0)
                continue;
            th_ycbcr_buffer planes;
            th_decode_ycbcr_out(decoder, planes);
            if (convert)
                writeTheoraPicture(planes, info.pixel_fmt, static_cast<int>(info.pic_x),
                                   static_cast<int>(info.pic_y), static_cast<int>(info.pic_width),
                                   static_cast<int>(info.pic_height), TH_BGRX, pixels.data(),
                                   static_cast<int>(info.pic_width));
            benchmark::DoNotOptimize(planes[0].data);
            ++pictures;
        }
    }
    if (decoder)
        th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    if (found)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return pictures;
}

double processCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void report(benchmark::State& state, std::int64_t pictures, double cpuSeconds)
{
    state.SetItemsProcessed(pictures);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
    state.counters["cpu_ms"] = cpuSeconds * 1000.0 / static_cast<double>(pictures);
}

void bareDecode(benchmark::State& state)
{
    const std::string& bytes = clip(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool convert = state.range(2) != 0;
    std::vector<std::uint8_t> pixels;
    std::int64_t pictures = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state)
        pictures += decodeBare(bytes, convert, pixels);
    report(state, pictures, processCpuSeconds() - cpuStart);
}
BENCHMARK(bareDecode)
    ->ArgNames({"width", "height", "convert"})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One clip, looping, as a game plays it: each iteration takes one pass of
// pictures; the worker rewinds at the end as the bare loop starts anew.
void layerDecode(benchmark::State& state)
{
    const std::string& bytes = clip(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TheoraVideoManager manager(1);
    manager.setLogFunction([](const std::string&) {});
    vorel::test::MemoryDataSource source(bytes);
    TheoraVideoClip* video = manager.createVideoClip(&source, TH_BGRX);
    if (!video)
        throw std::runtime_error("the layer refuses the clip");
    video->setAutoRestart(true);
    std::int64_t pictures = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        for (int taken = 0; taken < video->getFrameCount();) {
            if (TheoraVideoFrame* frame = video->getFirstReadyFrame()) {
                benchmark::DoNotOptimize(frame->getBuffer());
                video->popFrame();
                ++taken;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        pictures += video->getFrameCount();
    }
    report(state, pictures, processCpuSeconds() - cpuStart);
    manager.destroyVideoClip(video);
}
BENCHMARK(layerDecode)
    ->ArgNames({"width", "height"})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
