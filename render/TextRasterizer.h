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
    // Finds how far the glyphs' ink rises above the laid-out box.
    TextRasterizer(FT_Face face, const TextLayout& layout);

    // Rows the target needs above the laid-out box: none while every glyph's
    // ink lies within the box, else as many as hold the highest ink and its rim.
    int rowsAbove() const { return above; }

    // Draws every line, aligned within the widest one, in the colour
    // (red, green, blue) into target, which is cleared and holds rowsAbove()
    // rows above the laid-out box.
    void draw(PixelTarget target, Align horizontalAlignment, std::uint8_t red, std::uint8_t green,
              std::uint8_t blue);

private:
    // Loads every glyph of the text with flags at its pen, its line aligned
    // as horizontalAlignment says, and calls visit for each that loads.
    template <typename Visit>
    void forEachGlyph(Align horizontalAlignment, FT_Int32 flags, Visit visit) const;
    // The first row of the laid-out box that the loaded glyph's ink covers;
    // 0 when it covers none above the box.
    int inkTop() const;
    void blendGlyph(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void addOutline(int row, int column, int coverage);
    std::uint8_t* pixel(int row, int column) const;

    FT_Face face;
    const TextLayout& layout;
    PixelTarget target;
    int contentHeight;
    int above = 0;
};

} // namespace vorel
