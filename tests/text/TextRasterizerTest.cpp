#include "render/TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <gmock/gmock.h>
#include <zlib.h>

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
              std::uint8_t blue = 255, int dpi = 96, float maxWidth = 1000.0f) {
        layout.emplace(fontFace, text, maxWidth, dpi);
        TextRasterizer rasterizer(fontFace, *layout);
        const auto make = [&](int width, int height) {
            target = {nullptr, width * 4 + 12, width, height};
            pixels.assign(static_cast<std::size_t>(target.pitch * target.height), 0);
            target.bits = pixels.data();
            return std::optional<PixelTarget>(target);
        };
        ASSERT_TRUE(rasterizer.draw(make, alignment, red, green, blue));
        margins = rasterizer.margins();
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
    // The last column that the glyphs cover, -1 when none.
    int lastCoveredColumn() const {
        for (int c = target.width - 1; c >= 0; --c)
            for (int r = 0; r < target.height; ++r)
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
    int firstBaselineRow() const { return margins.top + layout->contentHeight() - firstPen().y / 64; }

    std::optional<TextLayout> layout;
    InkMargins margins;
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

// DejaVu Sans texts, whose ink fits their boxes, keep their sizes and pixels
// at 2160 rows too (the renderer's tests check 720 and 1080), wrapped or not. The checksums
// are those of FreeType 2.12 with DejaVu 2.37 (Debian 12).
TEST_F(TextRasterizerTest, TextsWhoseInkFitsKeepTheirPixels) {
    const struct {
        const char* text;
        Align alignment;
        int width, height;
        unsigned long crc;
    } cases[] = {
        {"Ein kleiner Messingschl\xC3\xBCssel.", Align::LEFT, 1162, 290, 3208289913ul},
        {"Die T\xC3\xBCr ist verschlossen.\nDas Spiel schlie\xC3\x9Ft.", Align::CENTER, 1196, 402, 587640066ul},
        {"fjord Quay jg\xC3\xBEy)", Align::LEFT, 1051, 178, 1950942638ul},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        draw(c.text, c.alignment, 255, 200, 100, 288, 400.0f);
        EXPECT_EQ(margins, InkMargins{});
        EXPECT_EQ(target.width, c.width);
        EXPECT_EQ(target.height, c.height);
        unsigned long crc = crc32(0, nullptr, 0);
        for (int r = 0; r < target.height; ++r)
            crc = crc32(crc, at(r, 0), static_cast<uInt>(target.width * 4));
        EXPECT_EQ(crc, c.crc);
    }
}

// Glyphs whose ink reaches past the laid-out box (accents above a low face
// box, italic overhangs on either side, deep descenders) are drawn whole and
// in place: the target grows on those sides by the ink's overhang and its rim,
// and every pixel that FreeType renders of the glyph lies in it, the box at
// the margins. Single letters of each font, at view heights of 720, 1080 and
// 2160 rows.
TEST_F(TextRasterizerTest, GlyphsKeepTheirInkOnEverySide) {
    const std::string urw = "/usr/share/fonts/opentype/urw-base35/";
    const struct {
        std::string font;
        int viewportHeight;
    } cases[] = {
        {urw + "URWBookman-DemiItalic.otf", 720},   {urw + "URWBookman-DemiItalic.otf", 1080},
        {urw + "URWBookman-DemiItalic.otf", 2160},  {urw + "NimbusRoman-BoldItalic.otf", 720},
        {urw + "NimbusRoman-BoldItalic.otf", 1080}, {urw + "NimbusRoman-BoldItalic.otf", 2160},
        {urw + "URWGothic-Book.otf", 720},          {urw + "P052-Roman.otf", 2160},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-BoldOblique.ttf", 720},
    };
    InkMargins grown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font + " at " + std::to_string(c.viewportHeight));
        useArchive(c.font);
        ASSERT_TRUE(loadFont());
        const int dpi = TextLayout::dpiFor(static_cast<float>(c.viewportHeight), 720.0f);
        for (char32_t letter = 0x21; letter <= 0x24F; ++letter) {
            if (FT_Get_Char_Index(fontFace, letter) == 0)
                continue;
            SCOPED_TRACE(static_cast<unsigned>(letter));
            const char utf8[] = {static_cast<char>(0xC0 | letter >> 6), static_cast<char>(0x80 | (letter & 0x3F)), 0};
            draw(letter < 0x80 ? std::string(1, static_cast<char>(letter)) : std::string(utf8), Align::LEFT, 255, 255,
                 255, dpi);
            ASSERT_EQ(target.width, layout->contentWidth() + margins.left + margins.right);
            ASSERT_EQ(target.height, layout->contentHeight() + margins.top + margins.bottom);
            ASSERT_TRUE(loadTextGlyph(fontFace, letter, firstPen(), FT_LOAD_RENDER));
            const FT_GlyphSlot glyph = fontFace->glyph;
            long glyphInk = 0, misplaced = 0, drawnInk = 0;
            for (int y = 0; y < static_cast<int>(glyph->bitmap.rows); ++y)
                for (int x = 0; x < static_cast<int>(glyph->bitmap.width); ++x) {
                    const int coverage = glyph->bitmap.buffer[y * glyph->bitmap.pitch + x];
                    const int row = margins.top + layout->contentHeight() - glyph->bitmap_top + y;
                    const int column = margins.left + glyph->bitmap_left + x;
                    glyphInk += coverage;
                    if (coverage != 0 && (row < 0 || row >= target.height || column < 0 || column >= target.width ||
                                          at(row, column)[0] != coverage))
                        misplaced += coverage;
                }
            for (int r = 0; r < target.height; ++r)
                for (int col = 0; col < target.width; ++col)
                    drawnInk += at(r, col)[0];
            EXPECT_EQ(misplaced, 0);
            EXPECT_EQ(drawnInk, glyphInk);
            // A side that grew holds the ink's rim: the last row and column
            // of a target get none.
            const std::vector<bool> rows = coveredRows();
            const auto firstRow = std::find(rows.begin(), rows.end(), true) - rows.begin();
            const auto lastRow = rows.rend() - std::find(rows.rbegin(), rows.rend(), true) - 1;
            if (margins.top > 0) {
                EXPECT_EQ(firstRow, 2);
            }
            if (margins.bottom > 0) {
                EXPECT_EQ(lastRow, target.height - 4);
            }
            if (margins.left > 0) {
                EXPECT_EQ(firstCoveredColumn(0, target.height), 2);
            }
            if (margins.right > 0) {
                EXPECT_EQ(lastCoveredColumn(), target.width - 4);
            }
            grown = {std::max(grown.left, margins.left), std::max(grown.top, margins.top),
                     std::max(grown.right, margins.right), std::max(grown.bottom, margins.bottom)};
        }
    }
    EXPECT_GT(grown.left, 0);
    EXPECT_GT(grown.top, 0);
    EXPECT_GT(grown.right, 0);
    EXPECT_GT(grown.bottom, 0);
}

} // namespace
} // namespace vorel
