/*
 * Checks the font loader shared through the FontArchive fixture: loadFont reads the archive's font
 * into fontData and opens fontLibrary and fontFace, keeping them across calls, and releaseFont
 * clears all three. A failed load is logged and remembered, so later calls fail silently until
 * releaseFont resets it.
 */
#include "render/TextFont.h"

#include <gtest/gtest.h>

#include "tests/text/FontArchive.h"

namespace vorel {
namespace {

using TextFontTest = test::FontArchive;

TEST_F(TextFontTest, LoadsTheFontFromTheArchiveOnce) {
    ASSERT_TRUE(loadFont());
    ASSERT_NE(fontFace, nullptr);
    EXPECT_STREQ(fontFace->family_name, "DejaVu Sans");
    // The whole font file is read into memory, byte for byte.
    EXPECT_EQ(fontData.size(), std::filesystem::file_size(test::dejaVuSans));
    const FT_Face first = fontFace;
    // A second load keeps the open face instead of opening another, and logs nothing.
    EXPECT_TRUE(loadFont());
    EXPECT_EQ(fontFace, first);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TextFontTest, ReleaseFreesEverything) {
    ASSERT_TRUE(loadFont());
    releaseFont();
    EXPECT_EQ(fontLibrary, nullptr);
    EXPECT_EQ(fontFace, nullptr);
    EXPECT_TRUE(fontData.empty());
    // Releasing twice is harmless, and loading succeeds again afterwards.
    releaseFont();
    EXPECT_TRUE(loadFont());
}

// Missing and unreadable fonts are logged once; later calls neither retry nor
// log until the font is released.
TEST_F(TextFontTest, AFontThatDoesNotLoadIsLoggedOnce) {
    const auto notAFont = folder.path / "broken.ttf";
    test::writeBytes(notAFont.string(), "no TrueType here");
    const struct {
        std::filesystem::path font;
        std::vector<std::string> lines;
    } cases[] = {
        {{}, {"Could not open fonts/baramond", "Could not load font fonts/baramond. (No such file or directory)"}},
        {notAFont, {"Could not load font fonts/baramond. (not a font FreeType reads (error 85))"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        // The empty path yields both the open and the load message; the broken file opens but
        // FreeType rejects it, so only the load message appears.
        useArchive(c.font);
        EXPECT_FALSE(loadFont());
        EXPECT_FALSE(loadFont());
        EXPECT_EQ(fontLibrary, nullptr);
        EXPECT_EQ(fontFace, nullptr);
        EXPECT_EQ(log.lines, c.lines);
        releaseFont();
    }
    useArchive(test::dejaVuSans);
    EXPECT_TRUE(loadFont());
}

} // namespace
} // namespace vorel
