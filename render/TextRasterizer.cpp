#include "render/TextRasterizer.h"

#include "render/TextDecoding.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include FT_OUTLINE_H

namespace vorel {

namespace {

// Pixels of the dark rim around every glyph pixel.
constexpr int rimWidth = 2;

std::uint8_t addClamped(std::uint8_t byte, int amount)
{
    return static_cast<std::uint8_t>(std::min(255, byte + amount));
}

} // namespace

std::uint8_t colourByte(float value)
{
    const float rounded = std::floor(value * 255.0f + 0.5f);
    if (!(rounded >= static_cast<float>(std::numeric_limits<int>::min()) &&
          rounded < static_cast<float>(std::numeric_limits<int>::max())))
        return 0;
    return static_cast<std::uint8_t>(static_cast<int>(rounded) & 0xFF);
}

TextRasterizer::TextRasterizer(FT_Face face, const TextLayout& layout)
    : face(face), layout(layout), contentHeight(layout.contentHeight())
{
    int highest = 0;
    forEachGlyph(Align::LEFT, FT_LOAD_DEFAULT, [&] { highest = std::min(highest, inkTop()); });
    above = highest < 0 ? rimWidth - highest : 0;
}

template <typename Visit>
void TextRasterizer::forEachGlyph(Align horizontalAlignment, FT_Int32 flags, Visit visit) const
{
    int penY = static_cast<int>(std::floor(layout.height - layout.top + 512.5f));
    const float lineStep = std::floor(layout.lineHeight + 0.5f);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        FT_Vector pen{textMargin, penY};
        const FT_Pos spare = layout.widest - layout.widths[i];
        if (horizontalAlignment == Align::CENTER)
            pen.x += spare / 2;
        else if (horizontalAlignment == Align::RIGHT)
            pen.x += spare;
        const std::string& line = layout.lines[i];
        for (std::size_t position = 0; position < line.size();) {
            if (!loadTextGlyph(face, nextCodePoint(line, position), pen, flags))
                continue;
            visit();
            pen.x += face->glyph->advance.x;
        }
        penY = static_cast<int>(static_cast<float>(penY) - lineStep);
    }
}

int TextRasterizer::inkTop() const
{
    const FT_GlyphSlot glyph = face->glyph;
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The rendered bitmap reaches at most one row above the outline's
        // box: rendering only tells more about glyphs that come that close.
        FT_BBox box;
        FT_Outline_Get_CBox(&glyph->outline, &box);
        if (contentHeight - static_cast<int>((box.yMax + 63) >> 6) - 1 >= 0)
            return 0;
    }
    if (FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL) != 0 || glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return 0;
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned int y = 0; y < bitmap.rows; ++y) {
        const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        if (std::any_of(source, source + bitmap.width, [](std::uint8_t coverage) { return coverage != 0; }))
            return std::min(0, contentHeight - glyph->bitmap_top + static_cast<int>(y));
    }
    return 0;
}

void TextRasterizer::draw(PixelTarget pixels, Align horizontalAlignment, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue)
{
    target = pixels;
    forEachGlyph(horizontalAlignment, FT_LOAD_RENDER, [&] { blendGlyph(red, green, blue); });
}

void TextRasterizer::blendGlyph(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    const int top = above + contentHeight - glyph->bitmap_top;
    for (unsigned int y = 0; y < bitmap.rows; ++y) {
        const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        const int row = top + static_cast<int>(y);
        for (unsigned int x = 0; x < bitmap.width; ++x) {
            const int column = glyph->bitmap_left + static_cast<int>(x);
            const int coverage = source[x];
            if (coverage == 0 || row < 0 || row >= target.height || column < 0 || column >= target.width)
                continue;
            std::uint8_t* bytes = pixel(row, column);
            bytes[0] = addClamped(bytes[0], blue * coverage / 255);
            bytes[1] = addClamped(bytes[1], green * coverage / 255);
            bytes[2] = addClamped(bytes[2], red * coverage / 255);
            bytes[3] = addClamped(bytes[3], coverage);
            addOutline(row, column, coverage);
        }
    }
}

void TextRasterizer::addOutline(int row, int column, int coverage)
{
    const int rowEnd = std::min(row + rimWidth + 1, target.height - 1);
    const int columnEnd = std::min(column + rimWidth + 1, target.width - 1);
    for (int r = std::max(0, row - rimWidth); r < rowEnd; ++r)
        for (int c = std::max(0, column - rimWidth); c < columnEnd; ++c) {
            std::uint8_t* bytes = pixel(r, c);
            bytes[3] = addClamped(bytes[3], coverage * 2 / 3);
        }
}

std::uint8_t* TextRasterizer::pixel(int row, int column) const
{
    return target.bits + static_cast<std::ptrdiff_t>(row) * target.pitch + static_cast<std::ptrdiff_t>(column) * 4;
}

} // namespace vorel
