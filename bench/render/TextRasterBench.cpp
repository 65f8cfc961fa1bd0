// Rasterising a laid-out game text (two lines of about 40 letters each) into
// a cleared buffer, as a text block's texture: the time per text for DejaVu
// Sans (the sample game's font, whose ink fits its box) and two italics
// whose ink reaches past the box's sides, at 720, 1080 and 2160 rows.

#include "render/TextRasterizer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const fonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/opentype/urw-base35/NimbusRoman-BoldItalic.otf",
                             "/usr/share/fonts/opentype/urw-base35/URWBookman-DemiItalic.otf"};

const char* const text = "fjord: Ein kleiner Messingschl\xC3\xBCssel liegt hier.\n"
                         "Die T\xC3\xBCr ist verschlossen; der Garten wartet.";

void rasterise(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fonts[state.range(0)], 0, &face) != 0) {
        state.SkipWithError("no font");
        return;
    }
    const vorel::TextLayout layout(face, text, 1100.0f, static_cast<int>(96 * state.range(1) / 720));
    std::vector<std::uint8_t> pixels;
    for (auto _ : state) {
        vorel::TextRasterizer rasterizer(face, layout);
        const auto make = [&](int width, int height) {
            pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
            return std::optional<vorel::PixelTarget>({pixels.data(), width * 4, width, height});
        };
        benchmark::DoNotOptimize(rasterizer.draw(make, vorel::Align::LEFT, 255, 255, 255));
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetLabel(std::string(face->family_name) + " " + face->style_name);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

BENCHMARK(rasterise)->ArgsProduct({{0, 1, 2}, {720, 1080, 2160}})->Unit(benchmark::kMicrosecond);

} // namespace
