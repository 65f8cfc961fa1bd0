#include "render/TextRasterizer.h"

#include "render/TextDecoding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorel {

namespace {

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

TextRasterizer::TextRasterizer(FT_Face face, const TextLayout& layout, PixelTarget target)
    : face(face), layout(layout), target(target), contentHeight(layout.contentHeight())
{
}

void TextRasterizer::draw(Align horizontalAlignment, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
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
            if (!loadTextGlyph(face, nextCodePoint(line, position), pen, FT_LOAD_RENDER))
                continue;
            blendGlyph(red, green, blue);
            pen.x += face->glyph->advance.x;
        }
        penY = static_cast<int>(static_cast<float>(penY) - lineStep);
    }
}

void TextRasterizer::blendGlyph(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    const int top = contentHeight - glyph->bitmap_top;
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
    const int rowEnd = std::min(row + 3, target.height - 1);
    const int columnEnd = std::min(column + 3, target.width - 1);
    for (int r = std::max(0, row - 2); r < rowEnd; ++r)
        for (int c = std::max(0, column - 2); c < columnEnd; ++c) {
            std::uint8_t* bytes = pixel(r, c);
            bytes[3] = addClamped(bytes[3], coverage * 2 / 3);
        }
}

std::uint8_t* TextRasterizer::pixel(int row, int column) const
{
    return target.bits + static_cast<std::ptrdiff_t>(row) * target.pitch + static_cast<std::ptrdiff_t>(column) * 4;
}

} // namespace vorel
