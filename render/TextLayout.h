#pragma once
// The lines of a text block laid out with the game's font: the text broken at
// newlines and wrapped at spaces into the maximum width, the width of every
// line and the height of them all, at a size that follows the viewport height.
// Text is read as UTF-8 with Latin-1 bytes (TextDecoding.h); memory grows
// linearly with its length.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>
#include <string>
#include <string_view>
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
    // The lines between newlines, viewed in text; a text without one is a
    // single line.
    static std::vector<std::string_view> splitLines(std::string_view text);

    // Laid-out size in pixels with a margin of 8 pixels on each side.
    int contentWidth() const;
    int contentHeight() const;

    std::vector<std::string> lines;
    // 26.6 pixels.
    std::vector<FT_Pos> widths;
    FT_Pos widest = 0;
    float height = 0.0f;
    // dpi / 96: the factor from font units of a 2048-unit em to 26.6 pixels.
    float scale = 1.0f;
    // The face's bounding-box top and line height in 26.6, font units taken
    // relative to its em.
    float top = 0.0f;
    float lineHeight = 0.0f;

private:
    // Adds the next line of a paragraph, wrapped when it is wider than limit;
    // the rest of the paragraph when it was wrapped (possibly empty).
    std::optional<std::string_view> addLine(FT_Face face, std::string_view paragraph, float limit);
    void add(std::string_view line, FT_Pos width);
};

// The pen position every line starts from: the 8-pixel margin in 26.6.
constexpr FT_Pos textMargin = 512;

// Loads the glyph of a character at pen; false when the glyph does not load.
bool loadTextGlyph(FT_Face face, char32_t code, FT_Vector pen, FT_Int32 flags);

} // namespace vorel
