#pragma once
// Draws laid-out text into 32-bit pixels: every glyph's coverage in the text
// colour, premultiplied, with a dark rim of about two pixels around it.

#include "render/TextBlock.h"
#include "render/TextLayout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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

// Rows and columns that a text's target holds beyond its laid-out box on each
// side, for ink that reaches past the box.
struct InkMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const InkMargins&) const = default;
};

class TextRasterizer {
public:
    TextRasterizer(FT_Face face, const TextLayout& layout);

    // Makes a cleared target of at least width x height pixels; none when it
    // cannot.
    using TargetMaker = std::function<std::optional<PixelTarget>(int width, int height)>;

    // Draws every line, aligned within the widest one, in the colour
    // (red, green, blue) into a target that make gives for the laid-out box.
    // Where the ink reaches past the box, into a second target instead, grown
    // by margins() on those sides as far as the ink and its rim reach, so
    // every glyph is whole and the box lies margins().left columns and
    // margins().top rows into it. Each glyph is rendered and drawn once.
    // False when make gave no target.
    bool draw(const TargetMaker& make, Align horizontalAlignment, std::uint8_t red, std::uint8_t green,
              std::uint8_t blue);

    const InkMargins& margins() const { return inkMargins; }

private:
    // A rendered glyph's coverage, rows of width bytes from start in
    // coverage, and its top left in the laid-out box.
    struct KeptGlyph {
        int left;
        int top;
        int width;
        int rows;
        std::size_t start;
    };

    // Renders every glyph of the text, keeps it and finds the ink's bounds.
    void renderLines(Align horizontalAlignment);
    void keepGlyph();
    // Draws a kept glyph into the target with the box at inkMargins.
    void blendGlyph(const KeptGlyph& glyph, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void addOutline(int row, int column, int coverage);
    std::uint8_t* pixel(int row, int column) const;

    FT_Face face;
    const TextLayout& layout;
    PixelTarget target;
    int contentWidth;
    int contentHeight;
    InkMargins inkMargins;
    // The ink's bounds, in rows and columns of the laid-out box.
    int inkTop = 0, inkLeft = 0, inkBottom = 0, inkRight = 0;
    std::vector<KeptGlyph> kept;
    std::vector<std::uint8_t> coverage;
};

} // namespace vorel
