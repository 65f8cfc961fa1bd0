#pragma once
// The lines of a text block laid out with the game's font: the text broken at
// newlines and wrapped at spaces into the maximum width, the width of every
// line and the height of them all, at a size that follows the viewport height.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace vorel {

class TextLayout {
public:
    // Sets the face's size for dpi and lays text out, wrapping lines wider
    // than maxWidth virtual-screen units.
    TextLayout(FT_Face face, const std::string& text, float maxWidth, int dpi);

    // The resolution at which the font has its nominal size on a viewport as
    // high as the scene.
    static int dpiFor(float viewportHeight, float sceneHeight);
    // The lines between newlines; a text without one is a single line.
    static std::vector<std::string> splitLines(const std::string& text);

    // Laid-out size in pixels with a margin of 8 pixels on each side.
    int contentWidth() const;
    int contentHeight() const;

    std::vector<std::string> lines;
    // 26.6 pixels.
    std::vector<FT_Pos> widths;
    FT_Pos widest = 0;
    float height = 0.0f;
    // dpi / 96: the factor from font units to 26.6 pixels.
    float scale = 1.0f;

private:
    // Measures line i, wrapping its tail into a new line i + 1 when it is wider
    // than limit; the line's width.
    FT_Pos measureLine(FT_Face face, std::size_t i, float limit);
};

// The pen position every line starts from: the 8-pixel margin in 26.6.
constexpr FT_Pos textMargin = 512;

// Loads the glyph of byte (its code widened as a signed char) at pen; false
// when the glyph does not load.
bool loadTextGlyph(FT_Face face, char byte, FT_Vector pen, FT_Int32 flags);

} // namespace vorel
