/*
 * Tests the text layout that splits a string into lines, decodes its bytes, measures them with a
 * FreeType face and wraps them to a width. The fixture loads the archive's font and reads
 * reference advances from FreeType itself at the size the layout uses, so each expectation
 * compares the layout with independently measured glyphs. Widths are 26.6 fixed point (64 per
 * pixel); maximum widths are virtual-screen units that scale by dpi / 96.
 */
#include "render/TextLayout.h"

#include "render/TextDecoding.h"

#include <cmath>

#include <gmock/gmock.h>

#include "tests/text/FontArchive.h"

namespace vorel {
namespace {

using testing::ElementsAre;

TEST(TextLinesTest, SplitsAtEveryNewline) {
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"AB", {"AB"}},
        {"A\n\nB", {"A", "", "B"}},
        {"AB\n", {"AB", ""}},
        {"\n", {"", ""}},
        {"\nA b\n", {"", "A b", ""}},
    };
    // splitLines yields one more piece than there are newlines, so an empty text is one empty line
    // and a trailing newline adds an empty last line.
    for (const auto& c : cases)
        EXPECT_EQ(TextLayout::splitLines(c.text), std::vector<std::string_view>(c.lines.begin(), c.lines.end()))
            << c.text;
}

TEST(TextDecodingTest, ReadsUtf8SequencesAndTakesOtherHighBytesAsLatin1) {
    const struct {
        const char* what;
        std::string text;
        std::u32string codes;
    } cases[] = {
        {"ASCII", "Ab 1", U"Ab 1"},
        {"two bytes", "l\xC3\xA4" "dt", U"l\u00E4dt"},
        {"Latin-1", "l\xE4" "dt", U"l\u00E4dt"},
        {"Latin-1 letters, a lead byte at the end", "Gr\xFC\xDF", U"Gr\u00FC\u00DF"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80!", U"\U0001F600!"},
        {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"cut short", "\xE2\x82", U"\u00E2\u0082"},
        {"lead byte without continuation", "\xC3(", U"\u00C3("},
        {"overlong two bytes", "\xC0\xAF", U"\u00C0\u00AF"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\u00E0\u0080\u00AF"},
        {"surrogate", "\xED\xA0\x80", U"\u00ED\u00A0\u0080"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\u00F4\u0090\u0080\u0080"},
        {"lone continuation", "\x80\xBF", U"\u0080\u00BF"},
        {"invalid lead bytes", "\xF5\xFF", U"\u00F5\u00FF"},
        {"F5 before continuation bytes", "\xF5\x80\x80\x80", U"\u00F5\u0080\u0080\u0080"},
        {"F7 before continuation bytes", "\xF7\xBF\xBF\xBF", U"\u00F7\u00BF\u00BF\u00BF"},
    };
    for (const auto& c : cases) {
        std::u32string codes;
        // nextCodePoint returns one code point and moves position past what it read; each byte of
        // an invalid or cut-short sequence becomes its own Latin-1 code point, so E2 82 gives
        // U+00E2 U+0082.
        for (std::size_t position = 0; position < c.text.size();)
            codes += nextCodePoint(c.text, position);
        EXPECT_EQ(codes, c.codes) << c.what;
    }
}

TEST(TextDpiTest, FollowsTheViewportHeight) {
    // The dpi is 96 scaled by viewport height over 720, rounded to nearest: 576 gives 76.8, so 77,
    // and 768 gives 102.4, so 102.
    EXPECT_EQ(TextLayout::dpiFor(720, 720), 96);
    EXPECT_EQ(TextLayout::dpiFor(1080, 720), 144);
    EXPECT_EQ(TextLayout::dpiFor(576, 720), 77);
    EXPECT_EQ(TextLayout::dpiFor(768, 720), 102);
}

class TextLayoutTest : public test::FontArchive {
protected:
    void SetUp() override {
        FontArchive::SetUp();
        ASSERT_TRUE(loadFont());
        face = fontFace;
    }

    // The hinted advances of the glyphs of the characters codes at dpi, in
    // 26.6.
    FT_Pos advance(const std::u32string& codes, int dpi) {
        // A char width of 2048 in 26.6 is 32 points; the zero height and vertical resolution take
        // the width's values, and the null transform leaves advances untransformed.
        FT_Set_Char_Size(face, 2048, 0, static_cast<FT_UInt>(dpi), 0);
        FT_Set_Transform(face, nullptr, nullptr);
        FT_Pos sum = 0;
        for (const char32_t code : codes) {
            EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_DEFAULT), 0);
            sum += face->glyph->advance.x;
        }
        return sum;
    }
    // The same for bytes as Latin-1 letters.
    FT_Pos advance(const std::string& text, int dpi) {
        std::u32string codes;
        for (const char byte : text)
            codes += static_cast<unsigned char>(byte);
        return advance(codes, dpi);
    }
    // The maximum width in virtual-screen units at which text just fits.
    float fitting(const std::string& text, int dpi) {
        // The advance plus one 26.6 unit, turned back into virtual units by dividing by dpi / 96
        // times 64: at 96 dpi an advance of 1280 gives 1281 / 64, about 20.02.
        return (static_cast<float>(advance(text, dpi)) + 1.0f) / (static_cast<float>(dpi) / 96.0f * 64.0f);
    }

    FT_Face face = nullptr;
};

TEST_F(TextLayoutTest, AnEmptyTextIsOneEmptyLineOfTheFontsHeight) {
    const TextLayout layout(face, "", 400, 96);
    EXPECT_THAT(layout.lines, ElementsAre(""));
    EXPECT_THAT(layout.widths, ElementsAre(0));
    EXPECT_EQ(layout.contentWidth(), 16);
    const auto expectedHeight = static_cast<float>(face->bbox.yMax - face->bbox.yMin);
    EXPECT_FLOAT_EQ(layout.height, expectedHeight);
    // The height is rounded up before the integer division by 64, then 16 pixels are added: a
    // height of 2500.3 gives 2501 / 64 = 39, so 55.
    EXPECT_EQ(layout.contentHeight(), static_cast<int>(std::ceil(expectedHeight)) / 64 + 16);
}

TEST_F(TextLayoutTest, MeasuresEveryLineAndTheWidest) {
    const TextLayout layout(face, "Hello\n\nWorld wide", 1000, 96);
    ASSERT_THAT(layout.lines, ElementsAre("Hello", "", "World wide"));
    EXPECT_THAT(layout.widths, ElementsAre(advance("Hello", 96), 0, advance("World wide", 96)));
    EXPECT_EQ(layout.widest, advance("World wide", 96));
    EXPECT_EQ(layout.contentWidth(), advance("World wide", 96) / 64 + 16);
    // Three lines span the face's bounding box once plus two line heights; the empty middle line
    // counts like any other.
    const float height = static_cast<float>(face->bbox.yMax + 2 * face->height - face->bbox.yMin);
    EXPECT_FLOAT_EQ(layout.height, height);
    EXPECT_EQ(layout.contentHeight(), static_cast<int>(std::ceil(height)) / 64 + 16);
}

TEST_F(TextLayoutTest, SizesScaleWithTheDpi) {
    const TextLayout layout(face, "Size", 1000, 144);
    EXPECT_FLOAT_EQ(layout.scale, 1.5f);
    EXPECT_EQ(layout.widest, advance("Size", 144));
    EXPECT_GT(advance("Size", 144), advance("Size", 96));
    EXPECT_FLOAT_EQ(layout.height, static_cast<float>(face->bbox.yMax - face->bbox.yMin) * 1.5f);
}

// The maximum width is in virtual-screen units: at 144 dpi a line may be 1.5
// times as many pixels wide as at 96.
TEST_F(TextLayoutTest, WrapsAtTheLastSpaceBeforeTheOverflow) {
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        const float maxWidth = fitting("one two ", dpi);
        const TextLayout layout(face, "one two six", maxWidth, dpi);
        EXPECT_THAT(layout.lines, ElementsAre("one two", "six"));
        // The first line's width includes the space it broke at, though its text drops that space.
        EXPECT_EQ(layout.widths[0], advance("one two ", dpi));
        EXPECT_EQ(layout.widths[1], advance("six", dpi));
        EXPECT_LE(static_cast<float>(layout.widths[0]), maxWidth * static_cast<float>(dpi) / 96.0f * 64.0f);

        const TextLayout unwrapped(face, "one two", maxWidth, dpi);
        EXPECT_THAT(unwrapped.lines, ElementsAre("one two"));
    }
}

TEST_F(TextLayoutTest, OnlyTheBreakingSpaceGoes) {
    const TextLayout layout(face, "aa  bb", fitting("aa  ", 96), 96);
    // Of two spaces only the one at the break leaves the text; the width still counts both.
    EXPECT_THAT(layout.lines, ElementsAre("aa ", "bb"));
    EXPECT_EQ(layout.widths[0], advance("aa  ", 96));
}

TEST_F(TextLayoutTest, WrappedTailsWrapAgainAndKeepTheirNewlines) {
    const TextLayout layout(face, "ab ab ab ab\nab", fitting("ab ab ", 96), 96);
    // The first tail wraps again at the same width, and the newline still ends its line, giving
    // three lines.
    EXPECT_THAT(layout.lines, ElementsAre("ab ab", "ab ab", "ab"));
    const float height = static_cast<float>(face->bbox.yMax + 2 * face->height - face->bbox.yMin);
    EXPECT_FLOAT_EQ(layout.height, height);
}

// A word wider than the line is broken where it overflows; a line keeps at
// least its first byte.
TEST_F(TextLayoutTest, AWordWithoutASpaceIsBrokenAtTheOverflow) {
    const TextLayout word(face, "aaaaaa bb", fitting("aaa", 96), 96);
    // With no space before the overflow, the six-letter word breaks after three letters, and the
    // next line starts right after the break.
    EXPECT_THAT(word.lines, ElementsAre("aaa", "aaa", "bb"));
    EXPECT_EQ(word.widths[0], advance("aaa", 96));

    const TextLayout narrow(face, "WiW", 0, 96);
    // A zero width still leaves each line its first byte, so every letter is a line and the widest
    // is a single W.
    EXPECT_THAT(narrow.lines, ElementsAre("W", "i", "W"));
    EXPECT_EQ(narrow.widest, advance("W", 96));
}

// "l\u00E4dt" from a text table (one Latin-1 byte) and UTF-8 "l\u00E4dt"
// measure alike, as their letters and not as the missing glyph.
TEST_F(TextLayoutTest, LettersBeyondAsciiMeasureAsTheirGlyphs) {
    const TextLayout latin1(face, "l\xE4" "dt", 1000, 96);
    const TextLayout utf8(face, "l\xC3\xA4" "dt", 1000, 96);
    EXPECT_EQ(latin1.widest, advance(U"l\u00E4dt", 96));
    EXPECT_EQ(utf8.widest, latin1.widest);
    // Glyph index 0 is the font's missing glyph; loading it puts its advance in face->glyph for
    // the comparison below.
    ASSERT_EQ(FT_Load_Glyph(face, 0, FT_LOAD_DEFAULT), 0);
    EXPECT_NE(FT_Get_Char_Index(face, U'\u00E4'), 0u);
    EXPECT_NE(latin1.widest, advance("ldt", 96) + face->glyph->advance.x);
}

// Wrapping counts characters, not bytes: a line never ends inside a UTF-8
// sequence.
TEST_F(TextLayoutTest, WrapsBetweenMultiByteCharacters) {
    const std::string word = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F";
    // The Latin-1 bytes give the same code points as the UTF-8 word, so the width fits one copy
    // exactly; the 16 bytes split into two 8-byte lines, never inside a sequence.
    const TextLayout layout(face, word + word, fitting("\xE4\xF6\xFC\xDF", 96), 96);
    EXPECT_THAT(layout.lines, ElementsAre(word, word));
    EXPECT_EQ(layout.widths[0], advance(U"\u00E4\u00F6\u00FC\u00DF", 96));
}

// A font's units count relative to its em: DejaVu Sans made into a font of
// 1000 or 256 units measures 2048 / em times as high, and at em / 2048 of the
// dpi exactly as the original.
TEST_F(TextLayoutTest, MetricsAreReadRelativeToTheEm) {
    const TextLayout original(face, "A\nb", 1000, 96);
    for (const unsigned em : {1000u, 256u}) {
        SCOPED_TRACE(em);
        useArchive(fontWithEm(em));
        ASSERT_TRUE(loadFont());
        // A font of em units per em is expected to measure 2048 / em times larger: 2.048 for 1000
        // units, 8 for 256.
        const float factor = 2048.0f / static_cast<float>(em);
        const TextLayout layout(fontFace, "A\nb", 1000, 96);
        EXPECT_FLOAT_EQ(layout.top, original.top * factor);
        EXPECT_FLOAT_EQ(layout.lineHeight, original.lineHeight * factor);
        EXPECT_FLOAT_EQ(layout.height, original.height * factor);
    }
    // fontFace is the 256-unit font from the loop's last pass; at 96 * 256 / 2048 = 12 dpi the
    // factor 8 is undone, giving the original's height exactly.
    const TextLayout small(fontFace, "A\nb", 1000, 96 * 256 / 2048);
    EXPECT_EQ(small.height, original.height);
    EXPECT_EQ(small.contentHeight(), original.contentHeight());
}

} // namespace
} // namespace vorel
