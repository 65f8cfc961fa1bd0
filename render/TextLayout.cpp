#include "render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace vorel {

namespace {

// 32 points in 26.6.
constexpr FT_F26Dot6 characterSize = 2048;

FT_Pos advanceOf(FT_Face face, char byte, FT_Vector pen)
{
    return loadTextGlyph(face, byte, pen, FT_LOAD_DEFAULT) ? face->glyph->advance.x : 0;
}

} // namespace

bool loadTextGlyph(FT_Face face, char byte, FT_Vector pen, FT_Int32 flags)
{
    FT_Matrix identity{0x10000, 0, 0, 0x10000};
    FT_Set_Transform(face, &identity, &pen);
    const long code = static_cast<signed char>(byte);
    return FT_Load_Char(face, static_cast<FT_ULong>(code), flags) == 0;
}

TextLayout::TextLayout(FT_Face face, const std::string& text, float maxWidth, int dpi)
    : lines(splitLines(text)), scale(static_cast<float>(dpi) * (1.0f / 96.0f))
{
    FT_Set_Char_Size(face, characterSize, 0, static_cast<FT_UInt>(dpi), 0);
    const float limit = maxWidth * scale * 64.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FT_Pos width = measureLine(face, i, limit);
        widths.push_back(width);
        widest = std::max(widest, width);
        height += static_cast<float>(i == 0 ? face->bbox.yMax : face->height) * scale;
    }
    height += static_cast<float>(-face->bbox.yMin) * scale;
}

int TextLayout::dpiFor(float viewportHeight, float sceneHeight)
{
    return static_cast<int>(std::floor(96.0f * viewportHeight / sceneHeight + 0.5f));
}

std::vector<std::string> TextLayout::splitLines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t begin = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
        result.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    result.push_back(text.substr(begin));
    return result;
}

int TextLayout::contentWidth() const
{
    return static_cast<int>(widest / 64) + 16;
}

int TextLayout::contentHeight() const
{
    return static_cast<int>(std::ceil(height)) / 64 + 16;
}

FT_Pos TextLayout::measureLine(FT_Face face, std::size_t i, float limit)
{
    const std::string& line = lines[i];
    FT_Vector pen{textMargin, textMargin};
    FT_Pos width = 0;
    for (std::size_t j = 0; j < line.size(); ++j) {
        const FT_Pos advance = advanceOf(face, line[j], pen);
        width += advance;
        pen.x += advance;
        if (static_cast<float>(width) <= limit)
            continue;
        // Back to the last space up to the overflowing byte; that space goes.
        FT_Pos kept = width;
        std::size_t end = j + 1;
        while (end > 0 && line[end - 1] != ' ') {
            --end;
            kept -= advanceOf(face, line[end], pen);
        }
        std::size_t cut = end - 1, rest = end;
        if (end == 0) {
            // No space: the overflowing byte starts the next line, unless it
            // is the line's first.
            if (j == 0)
                continue;
            cut = rest = j;
            kept = width - advance;
        }
        std::string tail = line.substr(rest);
        lines[i].resize(cut);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
        return kept;
    }
    return width;
}

} // namespace vorel
