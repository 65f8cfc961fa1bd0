#pragma once
// Draws laid-out text into 32-bit pixels: every glyph's coverage in the text
// colour, premultiplied, with a dark rim of about two pixels around it.

#include "render/TextBlock.h"
#include "render/TextLayout.h"

#include <cstdint>

namespace vorel {

// Locked pixels of an A8R8G8B8 texture: four bytes each, blue, green, red and
// alpha in memory order, rows pitch bytes apart.
struct PixelTarget {
    std::uint8_t* bits = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// A colour channel as a byte: rounded, with only the low 8 bits of values
// outside 0 to 1 kept; 0 for values beyond the integer range.
std::uint8_t colourByte(float value);

class TextRasterizer {
public:
    TextRasterizer(FT_Face face, const TextLayout& layout, PixelTarget target);

    // Draws every line, aligned within the widest one, in the colour
    // (red, green, blue); the target must be cleared before.
    void draw(Align horizontalAlignment, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

private:
    void blendGlyph(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void addOutline(int row, int column, int coverage);
    std::uint8_t* pixel(int row, int column) const;

    FT_Face face;
    const TextLayout& layout;
    PixelTarget target;
    int contentHeight;
};

} // namespace vorel
