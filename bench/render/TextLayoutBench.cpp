// Laying out long texts with the game's font (DejaVu Sans, as the sample
// game's): the time and the peak heap memory of one layout, per byte of text,
// for paragraphs of 16 KiB to 1 MiB. Memory per byte stays flat when the
// layout is linear in the text's length.

#include "render/TextLayout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Heap bytes in use and the most since the last reset, counted by the
// replaced operator new and delete below.
std::atomic<std::size_t> heapInUse{0};
std::atomic<std::size_t> heapPeak{0};
// Room before every block for its size, keeping the block's alignment.
constexpr std::size_t header = alignof(std::max_align_t);

const char* const fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One paragraph of size bytes: sentences of ten words with spaces, UTF-8
// umlauts among them, and no newline, so all of it is wrapped.
std::string prose(std::size_t size)
{
    const char* const words[] = {"Ein", "stiller", "Garten", "wartet", "l\xC3\xA4ngst", "auf", "die", "T\xC3\xBCr",
                                 "und", "gro\u00DFe"};
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i)
        text += std::string(words[i % 10]) + (i % 10 == 9 ? ". " : " ");
    text.resize(size);
    return text;
}

void layout(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontFile, 0, &face) != 0) {
        state.SkipWithError("no font");
        return;
    }
    const std::string text = prose(static_cast<std::size_t>(state.range(0)));
    std::size_t peak = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse.load();
        heapPeak = before;
        const vorel::TextLayout laidOut(face, text, 1100.0f, 96);
        peak = std::max(peak, heapPeak.load() - before);
        lines = laidOut.lines.size();
        benchmark::DoNotOptimize(laidOut.widest);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["peakBytes"] = static_cast<double>(peak);
    state.counters["peakBytesPerTextByte"] = static_cast<double>(peak) / static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

BENCHMARK(layout)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

// Not inlined, so the compiler never pairs a block's malloc with the free of
// another address.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = heapInUse += size;
    std::size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return block + header;
}

[[gnu::noinline]] void operator delete(void* pointer) noexcept
{
    if (!pointer)
        return;
    auto* block = static_cast<unsigned char*>(pointer) - header;
    heapInUse -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}
