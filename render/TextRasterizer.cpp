/*
 * Rasterises a laid-out text in two passes. renderLines renders every glyph once through FreeType,
 * copies its coverage into one shared buffer and widens the ink bounds wherever glyphs overhang
 * the laid-out box. blendGlyph later adds each kept glyph to the locked pixels in the text colour,
 * with a rim of added alpha. draw asks make for a box-sized target first, then asks again for a
 * larger one only when the ink needs margins, and reuses the kept coverage. Only a reference to
 * the layout is kept, so the layout must outlive the rasteriser.
 */
#include "render/TextRasterizer.h"

#include "render/TextDecoding.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace vorel {

namespace {

// Pixels of the dark rim around every glyph pixel.
constexpr int rimWidth = 2;

std::uint8_t addClamped(std::uint8_t byte, int amount)
{
    // byte + amount is computed as an int, so the sum cannot wrap before the clamp.
    return static_cast<std::uint8_t>(std::min(255, byte + amount));
}

} // namespace

std::uint8_t colourByte(float value)
{
    // Rounds half up: 0.5 gives 127.5 + 0.5, so 128.
    const float rounded = std::floor(value * 255.0f + 0.5f);
    // The negated test also rejects NaN, because every comparison with NaN is false.
    if (!(rounded >= static_cast<float>(std::numeric_limits<int>::min()) &&
          rounded < static_cast<float>(std::numeric_limits<int>::max())))
        return 0;
    // Values past 1 wrap: 1.2 gives 306, and the low 8 bits keep 50.
    return static_cast<std::uint8_t>(static_cast<int>(rounded) & 0xFF);
}

TextRasterizer::TextRasterizer(FT_Face face, const TextLayout& layout)
    : face(face), layout(layout), contentWidth(layout.contentWidth()), contentHeight(layout.contentHeight())
{
}

bool TextRasterizer::draw(const TargetMaker& make, Align horizontalAlignment, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue)
{
    // A text too large for any target fails before anything is rendered.
    inkMargins = {};
    std::optional<PixelTarget> made = make(contentWidth, contentHeight);
    if (!made)
        return false;
    renderLines(horizontalAlignment);
    // Ink that passes the box by some pixels needs them and its rim; the
    // last row and column of a target never get rim.
    auto margin = [](int beyond, int lastWithoutRim) { return beyond > 0 ? beyond + rimWidth + lastWithoutRim : 0; };
    // Right and bottom count the ink past the last column or row. Two columns past gives 2 + 2 + 1
    // = 5, because addOutline stops one short of the target's last column; one column past the
    // left gives 1 + 2 = 3.
    const InkMargins needed{margin(-inkLeft, 0), margin(-inkTop, 0), margin(inkRight - (contentWidth - 1), 1),
                            margin(inkBottom - (contentHeight - 1), 1)};
    // Equal margins mean the first target already fits; all-zero margins keep it unchanged.
    if (needed != inkMargins) {
        inkMargins = needed;
        made = make(contentWidth + needed.left + needed.right, contentHeight + needed.top + needed.bottom);
        if (!made)
            return false;
    }
    target = *made;
    for (const KeptGlyph& glyph : kept)
        blendGlyph(glyph, red, green, blue);
    return true;
}

void TextRasterizer::renderLines(Align horizontalAlignment)
{
    kept.clear();
    coverage.clear();
    inkTop = 0;
    inkLeft = 0;
    // The bounds start as the whole box and only grow past it, so ink inside the box needs no
    // margin.
    inkBottom = contentHeight - 1;
    inkRight = contentWidth - 1;
    // Pen y counts 26.6 units up from the box's bottom: the first baseline sits top below the
    // total height, raised by the 512 margin and rounded.
    int penY = static_cast<int>(std::floor(layout.height - layout.top + 512.5f));
    // Lines step by the rounded line height, so every baseline stays on a whole 26.6 unit.
    const float lineStep = std::floor(layout.lineHeight + 0.5f);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        FT_Vector pen{textMargin, penY};
        // Alignment works within the widest line: centre shifts by half the spare width, right by
        // all of it, and left adds nothing.
        const FT_Pos spare = layout.widest - layout.widths[i];
        if (horizontalAlignment == Align::CENTER)
            pen.x += spare / 2;
        else if (horizontalAlignment == Align::RIGHT)
            pen.x += spare;
        const std::string& line = layout.lines[i];
        for (std::size_t position = 0; position < line.size();) {
            // nextCodePoint has already moved position, so a glyph that fails to load is skipped
            // with no advance.
            if (!loadTextGlyph(face, nextCodePoint(line, position), pen, FT_LOAD_RENDER))
                continue;
            keepGlyph();
            pen.x += face->glyph->advance.x;
        }
        penY = static_cast<int>(static_cast<float>(penY) - lineStep);
    }
}

void TextRasterizer::keepGlyph()
{
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    // Only 8-bit grey coverage is kept; a glyph in another mode is not drawn, although renderLines
    // still advances the pen past it.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    // bitmap_top counts up from the box's bottom, where pen y is zero, so contentHeight minus it
    // gives the row from the box's top.
    const KeptGlyph& placed = kept.emplace_back(KeptGlyph{glyph->bitmap_left, contentHeight - glyph->bitmap_top,
                                                          static_cast<int>(bitmap.width),
                                                          static_cast<int>(bitmap.rows), coverage.size()});
    const auto covered = [](std::uint8_t value) { return value != 0; };
    for (int y = 0; y < placed.rows; ++y) {
        // pitch can exceed the width, so each row is copied on its own and the rows sit width
        // bytes apart in coverage.
        const std::uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        coverage.insert(coverage.end(), row, row + placed.width);
        const std::uint8_t* first = std::find_if(row, row + placed.width, covered);
        if (first == row + placed.width)
            continue;
        // The backward search stops at first at worst, and base() - 1 turns the reverse hit into
        // the last covered byte.
        const std::uint8_t* last = std::find_if(std::make_reverse_iterator(row + placed.width),
                                                std::make_reverse_iterator(first), covered).base() - 1;
        inkTop = std::min(inkTop, placed.top + y);
        inkBottom = std::max(inkBottom, placed.top + y);
        inkLeft = std::min(inkLeft, placed.left + static_cast<int>(first - row));
        inkRight = std::max(inkRight, placed.left + static_cast<int>(last - row));
    }
}

void TextRasterizer::blendGlyph(const KeptGlyph& glyph, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    for (int y = 0; y < glyph.rows; ++y) {
        const std::uint8_t* source = coverage.data() + glyph.start + static_cast<std::size_t>(y * glyph.width);
        const int row = inkMargins.top + glyph.top + y;
        for (int x = 0; x < glyph.width; ++x) {
            const int covered = source[x];
            const int column = inkMargins.left + glyph.left + x;
            // Uncovered bytes add nothing, and any pixel outside the target is skipped.
            if (covered == 0 || row < 0 || row >= target.height || column < 0 || column >= target.width)
                continue;
            std::uint8_t* bytes = pixel(row, column);
            // Colour is weighted by coverage, so the result is premultiplied: full coverage in red
            // 200 adds 200 to red and 255 to alpha.
            bytes[0] = addClamped(bytes[0], blue * covered / 255);
            bytes[1] = addClamped(bytes[1], green * covered / 255);
            bytes[2] = addClamped(bytes[2], red * covered / 255);
            bytes[3] = addClamped(bytes[3], covered);
            // The rim adds only alpha, so it shows as dark. Overlapping glyph pixels add up and
            // are clamped at 255.
            addOutline(row, column, covered);
        }
    }
}

void TextRasterizer::addOutline(int row, int column, int coverage)
{
    // Each covered pixel adds alpha to the 5 × 5 square around it, itself included. The exclusive
    // end is capped at the last row and column, so those never get rim.
    const int rowEnd = std::min(row + rimWidth + 1, target.height - 1);
    const int columnEnd = std::min(column + rimWidth + 1, target.width - 1);
    for (int r = std::max(0, row - rimWidth); r < rowEnd; ++r)
        for (int c = std::max(0, column - rimWidth); c < columnEnd; ++c) {
            std::uint8_t* bytes = pixel(r, c);
            // Two thirds of the coverage: full coverage adds 170 to each pixel of the square.
            bytes[3] = addClamped(bytes[3], coverage * 2 / 3);
        }
}

std::uint8_t* TextRasterizer::pixel(int row, int column) const
{
    // Four bytes per pixel, with rows pitch bytes apart.
    return target.bits + static_cast<std::ptrdiff_t>(row) * target.pitch + static_cast<std::ptrdiff_t>(column) * 4;
}

} // namespace vorel
