#include "platform/theoraplayer/TheoraPixels.h"

#include <algorithm>

namespace {

std::uint8_t clampByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Rec. 601 video range, 8 fractional bits.
void yuvToBgrx(int y, int u, int v, std::uint8_t* out)
{
    const int c = 298 * (y - 16);
    const int d = u - 128;
    const int e = v - 128;
    out[0] = clampByte((c + 516 * d + 128) >> 8);
    out[1] = clampByte((c - 100 * d - 208 * e + 128) >> 8);
    out[2] = clampByte((c + 409 * e + 128) >> 8);
    out[3] = 255;
}

} // namespace

void writeTheoraPicture(const th_ycbcr_buffer planes, th_pixel_fmt format, int x, int y, int width, int height,
                        TheoraOutputMode mode, std::uint8_t* destination, int stride)
{
    const int xShift = format == TH_PF_444 ? 0 : 1;
    const int yShift = format == TH_PF_420 ? 1 : 0;
    for (int row = 0; row < height; ++row) {
        const int lumaRow = y + row;
        const int chromaRow = lumaRow >> yShift;
        const unsigned char* luma = planes[0].data + static_cast<std::ptrdiff_t>(lumaRow) * planes[0].stride;
        const unsigned char* cb = planes[1].data + static_cast<std::ptrdiff_t>(chromaRow) * planes[1].stride;
        const unsigned char* cr = planes[2].data + static_cast<std::ptrdiff_t>(chromaRow) * planes[2].stride;
        std::uint8_t* out = destination + static_cast<std::ptrdiff_t>(row) * stride * 4;
        for (int column = 0; column < width; ++column, out += 4) {
            const int lumaColumn = x + column;
            const int chromaColumn = lumaColumn >> xShift;
            if (mode == TH_XYUV) {
                out[0] = 255;
                out[1] = luma[lumaColumn];
                out[2] = cb[chromaColumn];
                out[3] = cr[chromaColumn];
            } else {
                yuvToBgrx(luma[lumaColumn], cb[chromaColumn], cr[chromaColumn], out);
            }
        }
    }
}

void convertXyuvToBgrx(std::uint8_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, pixels += 4)
        yuvToBgrx(pixels[1], pixels[2], pixels[3], pixels);
}
