#include "render/TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <gmock/gmock.h>

#include "tests/text/FontArchive.h"

namespace vorel {
namespace {

TEST(ColourByteTest, RoundsAndKeepsTheLowBits) {
    const struct {
        float value;
        int byte;
    } cases[] = {
        {1.0f, 255}, {0.0f, 0}, {0.5f, 128}, {0.2f, 51}, {2.0f, 254}, {-1.0f / 255.0f, 255},
        {1e20f, 0}, {-1e20f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourByte(c.value), c.byte) << c.value;
}

// A laid-out text drawn into a buffer with padded rows.
class TextRasterizerTest : public test::FontArchive {
protected:
    void SetUp() override {
        FontArchive::SetUp();
        ASSERT_TRUE(loadFont());
    }

    void draw(const std::string& text, Align alignment, std::uint8_t red = 255, std::uint8_t green = 255,
              std::uint8_t blue = 255, int dpi = 96) {
        layout.emplace(fontFace, text, 1000, dpi);
        TextRasterizer rasterizer(fontFace, *layout);
        above = rasterizer.rowsAbove();
        target.width = layout->contentWidth();
        target.height = layout->contentHeight() + above;
        target.pitch = target.width * 4 + 12;
        pixels.assign(static_cast<std::size_t>(target.pitch * target.height), 0);
        target.bits = pixels.data();
        rasterizer.draw(target, alignment, red, green, blue);
    }
    const std::uint8_t* at(int row, int column) const {
        return pixels.data() + row * target.pitch + column * 4;
    }
    // The first column in rows [top, bottom) that the glyphs cover (blue byte
    // set), -1 when none.
    int firstCoveredColumn(int top, int bottom) const {
        for (int c = 0; c < target.width; ++c)
            for (int r = top; r < bottom; ++r)
                if (at(r, c)[0] != 0)
                    return c;
        return -1;
    }
    // Whether each row has a pixel that the glyphs cover (byte 0, blue, set),
    // or with byte 3, that has any alpha, the rim's included.
    std::vector<bool> coveredRows(int byte = 0) const {
        std::vector<bool> rows(static_cast<std::size_t>(target.height), false);
        for (int r = 0; r < target.height; ++r)
            for (int c = 0; c < target.width; ++c)
                if (at(r, c)[byte] != 0)
                    rows[static_cast<std::size_t>(r)] = true;
        return rows;
    }
    // The first line's pen in 26.6, y up from the laid-out box's bottom.
    FT_Vector firstPen() const {
        return {textMargin, static_cast<int>(std::floor(layout->height - layout->top + 512.5f))};
    }
    // The row of the first line's baseline.
    int firstBaselineRow() const { return target.height - firstPen().y / 64; }

    std::optional<TextLayout> layout;
    int above = 0;
    PixelTarget target;
    std::vector<std::uint8_t> pixels;
};

TEST_F(TextRasterizerTest, AnEmptyTextStaysTransparent) {
    draw("", Align::LEFT);
    EXPECT_EQ(target.width, 16);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t byte) { return byte == 0; }));
}

// Blue goes to byte 0, green to 1, red to 2, premultiplied by the coverage;
// the padding past each row is never written.
TEST_F(TextRasterizerTest, ColoursGlyphsInTheTexturesByteOrder) {
    draw("H", Align::LEFT, 100, 0, 255);
    int opaque = 0, partial = 0;
    for (int r = 0; r < target.height; ++r) {
        for (int c = 0; c < target.width; ++c) {
            const std::uint8_t* p = at(r, c);
            EXPECT_EQ(p[1], 0);
            EXPECT_GE(p[3], p[0]);
            if (p[0] == 255) {
                ++opaque;
                EXPECT_EQ(p[2], 100);
                EXPECT_EQ(p[3], 255);
            } else if (p[0] > 0) {
                ++partial;
                EXPECT_LE(p[2], 100);
            }
        }
        for (int padding = target.width * 4; padding < target.pitch; ++padding)
            EXPECT_EQ(pixels[static_cast<std::size_t>(r * target.pitch + padding)], 0);
    }
    EXPECT_GT(opaque, 50);
    EXPECT_GT(partial, 0);
}

// The rim adds alpha without colour up to two pixels from every glyph pixel
// and keeps most of the 8-pixel margin clear.
TEST_F(TextRasterizerTest, GlyphsGetADarkRimOfTwoPixels) {
    draw("l", Align::LEFT);
    const int left = firstCoveredColumn(0, target.height);
    ASSERT_GT(left, 2);
    int rimRows = 0;
    for (int r = 0; r < target.height; ++r) {
        EXPECT_EQ(at(r, left - 3)[3], 0) << r;
        if (at(r, left - 2)[3] > 0) {
            ++rimRows;
            EXPECT_EQ(at(r, left - 2)[0], 0);
        }
    }
    EXPECT_GT(rimRows, 20);
    for (int c = 0; c < target.width; ++c)
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(at(r, c)[3], 0) << r << "," << c;
}

TEST_F(TextRasterizerTest, AlignsLinesWithinTheWidest) {
    const struct {
        Align alignment;
        float shiftPerSpare; // of the shorter line, per pixel of spare width
    } cases[] = {{Align::LEFT, 0.0f}, {Align::TOP, 0.0f}, {Align::CENTER, 0.5f}, {Align::RIGHT, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        draw("l\nllllll", c.alignment);
        const int baseline = firstBaselineRow();
        const int shortLine = firstCoveredColumn(0, baseline);
        const int longLine = firstCoveredColumn(baseline + 1, target.height);
        const float spare = static_cast<float>(layout->widths[1] - layout->widths[0]) / 64.0f;
        EXPECT_NEAR(static_cast<float>(shortLine - longLine), c.shiftPerSpare * spare, 1.0f);
    }
}

TEST_F(TextRasterizerTest, LinesFollowEachOtherByTheLineHeight) {
    draw("l\nl", Align::LEFT);
    const int baseline = firstBaselineRow();
    auto lastCoveredRow = [&](int top, int bottom) {
        int last = -1;
        for (int r = top; r < bottom; ++r)
            for (int c = 0; c < target.width; ++c)
                if (at(r, c)[0] != 0)
                    last = r;
        return last;
    };
    const int first = lastCoveredRow(0, baseline + 1);
    const int second = lastCoveredRow(baseline + 1, target.height);
    const auto step = static_cast<int>(std::floor(layout->lineHeight + 0.5f)) / 64;
    EXPECT_NEAR(second - first, step, 1);
    EXPECT_NEAR(first, baseline - 1, 1);
}

// Font units count relative to the face's em. A 1000-unit font draws the dots
// of "\u00C4" above the "A" and keeps its lines apart; so does a 256-unit one,
// DejaVu Sans made into one and drawn at the dpi where it has the size of the
// original at 96.
TEST_F(TextRasterizerTest, FontsOfAnyEmKeepAccentsAndLinesApart) {
    const struct {
        std::filesystem::path font;
        int dpi;
    } cases[] = {{test::notoSans, 96}, {fontWithEm(256), 12}, {test::dejaVuSans, 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        useArchive(c.font);
        ASSERT_TRUE(loadFont());
        auto firstCoveredRow = [&](const std::string& text) {
            draw(text, Align::LEFT, 255, 255, 255, c.dpi);
            const std::vector<bool> rows = coveredRows();
            return static_cast<int>(std::find(rows.begin(), rows.end(), true) - rows.begin());
        };
        const int capital = firstCoveredRow("A");
        EXPECT_GT(capital, 0);
        EXPECT_LT(firstCoveredRow("\xC3\x84"), capital - 2);

        draw("H\nH", Align::LEFT, 255, 255, 255, c.dpi);
        std::vector<bool> rows = coveredRows();
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        EXPECT_EQ(rows, (std::vector<bool>{false, true, false, true, false}));
    }
}

// Fonts whose accents rise above the room the face's box gives the first
// line (at 720 rows) are drawn whole: the target gets rows above the box for
// the highest ink and its rim, and every glyph keeps all its coverage.
TEST_F(TextRasterizerTest, AccentsAboveTheBoxKeepTheirInk) {
    const char* const fonts[] = {"/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-BoldOblique.ttf",
                                 "/usr/share/fonts/opentype/urw-base35/NimbusRoman-BoldItalic.otf"};
    for (const char* font : fonts) {
        SCOPED_TRACE(font);
        useArchive(font);
        ASSERT_TRUE(loadFont());
        int raised = 0;
        for (char32_t letter = 0xC0; letter <= 0x1FF; ++letter) {
            if (FT_Get_Char_Index(fontFace, letter) == 0)
                continue;
            SCOPED_TRACE(static_cast<unsigned>(letter));
            const char utf8[] = {static_cast<char>(0xC0 | letter >> 6), static_cast<char>(0x80 | (letter & 0x3F)), 0};
            draw(utf8, Align::LEFT);
            ASSERT_TRUE(loadTextGlyph(fontFace, letter, firstPen(), FT_LOAD_RENDER));
            const FT_Bitmap& bitmap = fontFace->glyph->bitmap;
            // Italics may reach past the margin at the sides; only the
            // columns of the target count.
            long glyphInk = 0, drawnInk = 0;
            for (int y = 0; y < static_cast<int>(bitmap.rows); ++y)
                for (int x = std::max(0, -fontFace->glyph->bitmap_left);
                     x < static_cast<int>(bitmap.width) && fontFace->glyph->bitmap_left + x < target.width; ++x)
                    glyphInk += bitmap.buffer[y * bitmap.pitch + x];
            for (int r = 0; r < target.height; ++r)
                for (int c = 0; c < target.width; ++c)
                    drawnInk += at(r, c)[0];
            EXPECT_EQ(drawnInk, glyphInk);
            if (above == 0)
                continue;
            ++raised;
            const std::vector<bool> ink = coveredRows(), rim = coveredRows(3);
            EXPECT_EQ(std::find(ink.begin(), ink.end(), true) - ink.begin(), 2);
            EXPECT_TRUE(rim[0]);
        }
        EXPECT_GT(raised, 0);
    }
}

} // namespace
} // namespace vorel
