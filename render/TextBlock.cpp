/*
 * Implements the colour and alignment setters. Each marks the block dirty, so its text is
 * rasterised again before it is next drawn.
 */
#include "render/TextBlock.h"

#include <cmath>

namespace vorel {

namespace {

void changeColour(float& field, float value, bool& dirty)
{
    // The stored value changes only when the threshold is passed, so small steps do not add up.
    // For example, 0.5 to 0.5005 is ignored, and so is each later 0.0005 step, while 0.5 to 0.502
    // marks the block dirty.
    if (std::abs(static_cast<double>(value) - static_cast<double>(field)) > static_cast<double>(0.001f)) {
        field = value;
        dirty = true;
    }
}

} // namespace

TextBlock::TextBlock(const std::string& text, float x, float y, float maxWidth, Align verticalAlignment,
                     Align horizontalAlignment)
    : text(text), x(x), y(y), maxWidth(maxWidth), verticalAlignment(verticalAlignment),
      horizontalAlignment(horizontalAlignment)
{
}

void TextBlock::setRed(float value)
{
    changeColour(red, value, dirty);
}

void TextBlock::setGreen(float value)
{
    changeColour(green, value, dirty);
}

void TextBlock::setBlue(float value)
{
    changeColour(blue, value, dirty);
}

void TextBlock::setHorizontalAlignment(Align value)
{
    // Marked dirty even when the value is unchanged.
    horizontalAlignment = value;
    dirty = true;
}

} // namespace vorel
