#pragma once
// Writes decoded Theora pictures in the clip's output mode, and turns pictures
// already written as Y, U, V into blue, green, red.

#include "platform/theoraplayer/TheoraOutputMode.h"

#include <theora/codec.h>

#include <cstddef>
#include <cstdint>

// The picture region (x, y, width, height) of the decoder's planes, row by row
// into destination, whose rows are stride pixels apart.
void writeTheoraPicture(const th_ycbcr_buffer planes, th_pixel_fmt format, int x, int y, int width, int height,
                        TheoraOutputMode mode, std::uint8_t* destination, int stride);

// Rewrites count pixels of the TH_XYUV form in the TH_BGRX form, in place.
void convertXyuvToBgrx(std::uint8_t* pixels, std::size_t count);
