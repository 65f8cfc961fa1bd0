/*
 * Lays text out with FreeType: the constructor sizes the face for dpi, splits the text at newlines
 * and wraps each paragraph one line at a time through addLine. addLine sums glyph advances in 26.6
 * pixels and breaks at the last space when the limit is passed. add records each line with its
 * width and keeps the widest. The height sums the face's top for the first line, the line height
 * for each further one and the depth below the baseline; the content sizes turn these into whole
 * pixels with the margin.
 */
#include "render/TextLayout.h"

#include "render/TextDecoding.h"

#include <algorithm>
#include <cmath>

namespace vorel {

namespace {

// 32 points in 26.6.
constexpr FT_F26Dot6 characterSize = 2048;

// The factor that makes a font-unit metric of face one of a 2048-unit em.
float perEm2048(FT_Face face)
{
    // A face that reports no units per em is treated as a 2048-unit face with factor 1; a
    // 1000-unit face gives 2.048.
    return face->units_per_EM == 0 ? 1.0f : 2048.0f / static_cast<float>(face->units_per_EM);
}

FT_Pos advanceOf(FT_Face face, char32_t code, FT_Vector pen)
{
    // A glyph that fails to load adds no width.
    return loadTextGlyph(face, code, pen, FT_LOAD_DEFAULT) ? face->glyph->advance.x : 0;
}

} // namespace

bool loadTextGlyph(FT_Face face, char32_t code, FT_Vector pen, FT_Int32 flags)
{
    FT_Matrix identity{0x10000, 0, 0, 0x10000};
    // The pen becomes the transform's translation, so the glyph loads where it would be drawn; the
    // identity matrix also undoes any earlier transform.
    FT_Set_Transform(face, &identity, &pen);
    return FT_Load_Char(face, code, flags) == 0;
}

TextLayout::TextLayout(FT_Face face, const std::string& text, float maxWidth, int dpi)
    : scale(static_cast<float>(dpi) * (1.0f / 96.0f)),
      top(static_cast<float>(face->bbox.yMax) * perEm2048(face) * scale),
      lineHeight(static_cast<float>(face->height) * perEm2048(face) * scale)
{
    // At 96 dpi, 32 points come to about 42.7 pixels.
    FT_Set_Char_Size(face, characterSize, 0, static_cast<FT_UInt>(dpi), 0);
    // Virtual units become 26.6 pixels: at 192 dpi a maxWidth of 300 gives 300 × 2 × 64 = 38400.
    const float limit = maxWidth * scale * 64.0f;
    for (const std::string_view paragraph : splitLines(text)) {
        std::optional<std::string_view> rest = paragraph;
        // Each call adds one line and returns the rest; an empty paragraph still adds one empty
        // line, because addLine adds the whole remainder when it reaches the end.
        while (rest)
            rest = addLine(face, *rest, limit);
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        height += i == 0 ? top : lineHeight;
    // bbox.yMin is negative below the baseline, so this adds the depth of the last line.
    height += static_cast<float>(-face->bbox.yMin) * perEm2048(face) * scale;
}

int TextLayout::dpiFor(float viewportHeight, float sceneHeight)
{
    // Rounded to the nearest integer: a viewport 540 high on a scene 720 high gives 72.
    return static_cast<int>(std::floor(96.0f * viewportHeight / sceneHeight + 0.5f));
}

std::vector<std::string_view> TextLayout::splitLines(std::string_view text)
{
    std::vector<std::string_view> result;
    std::size_t begin = 0;
    // Text after the last newline is always added, so "a\nb\n" gives a, b and an empty line.
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', begin)) {
        result.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    result.push_back(text.substr(begin));
    return result;
}

int TextLayout::contentWidth() const
{
    // widest / 64 truncates to whole pixels, then the 8-pixel margins on both sides add 16.
    return static_cast<int>(widest / 64) + 16;
}

int TextLayout::contentHeight() const
{
    // The height is rounded up to a whole 26.6 unit, then the integer division truncates to
    // pixels.
    return static_cast<int>(std::ceil(height)) / 64 + 16;
}

std::optional<std::string_view> TextLayout::addLine(FT_Face face, std::string_view paragraph, float limit)
{
    FT_Vector pen{textMargin, textMargin};
    FT_Pos width = 0;
    // The last space so far, and the width up to and including it.
    std::size_t space = std::string_view::npos;
    FT_Pos widthThroughSpace = 0;
    for (std::size_t position = 0; position < paragraph.size();) {
        const std::size_t start = position;
        const char32_t code = nextCodePoint(paragraph, position);
        const FT_Pos advance = advanceOf(face, code, pen);
        width += advance;
        pen.x += advance;
        if (code == U' ') {
            space = start;
            widthThroughSpace = width;
        }
        if (static_cast<float>(width) <= limit)
            continue;
        // Broken at the last space, which goes; without one the overflowing
        // character starts the next line, unless it is the line's first.
        if (space != std::string_view::npos) {
            add(paragraph.substr(0, space), widthThroughSpace);
            // The rest is empty when the space was the paragraph's last character, and that still
            // produces an empty line.
            return paragraph.substr(space + 1);
        }
        // A first character wider than the limit stays on its line, so every line holds at least
        // one character and the loop always ends.
        if (start == 0)
            continue;
        // Example: with limit 640 and three 300-wide characters and no space, the third overflows
        // at 900, so the line keeps 600 and the third starts the next line.
        add(paragraph.substr(0, start), width - advance);
        return paragraph.substr(start);
    }
    add(paragraph, width);
    return std::nullopt;
}

void TextLayout::add(std::string_view line, FT_Pos width)
{
    // The line is copied into a string, so lines stay valid after the text the views point into
    // goes away.
    lines.emplace_back(line);
    widths.push_back(width);
    widest = std::max(widest, width);
}

} // namespace vorel
