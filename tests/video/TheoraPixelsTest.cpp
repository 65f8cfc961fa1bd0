/*
 * Checks writeTheoraPicture's BGRX conversion against an integer Rec. 601 formula. The source is a
 * synthetic 512x512 4:2:0 picture in which every chroma pair occurs. The check runs over the whole
 * picture and two offset regions, and also verifies that the padding past each row's width is left
 * untouched.
 */
#include "platform/theoraplayer/TheoraPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// Rec. 601 video range with 8 fractional bits, pixel by pixel.
std::array<std::uint8_t, 4> expectedBgrx(int y, int u, int v)
{
    // Integer math with 8 fractional bits, with +128 to round. For y 235 and u, v 128, c = 298*219
    // = 65262, and (65262+128)>>8 = 255 for all three colours. Bytes come back in the order blue,
    // green, red, 255.
    auto clamp = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    const int c = 298 * (y - 16);
    return {clamp((c + 516 * (u - 128) + 128) >> 8), clamp((c - 100 * (u - 128) - 208 * (v - 128) + 128) >> 8),
            clamp((c + 409 * (v - 128) + 128) >> 8), 255};
}

// 4:2:0 planes in which every Cb, Cr pair occurs once, each beside luma
// values that sweep the whole byte range.
struct EveryColour {
    static constexpr int width = 512;
    static constexpr int height = 512;
    // Chroma planes are a quarter of the luma size: 256x256 samples for a 512x512 picture.
    std::vector<unsigned char> luma = std::vector<unsigned char>(width * height);
    std::vector<unsigned char> cb = std::vector<unsigned char>(width * height / 4);
    std::vector<unsigned char> cr = std::vector<unsigned char>(width * height / 4);
    th_ycbcr_buffer planes = {{width, height, width, luma.data()},
                              {width / 2, height / 2, width / 2, cb.data()},
                              {width / 2, height / 2, width / 2, cr.data()}};

    EveryColour()
    {
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                luma[row * width + column] = static_cast<unsigned char>(column + row * 7);
        // Chroma columns and rows each take 256 values, so every Cb, Cr pair from 0 to 255 appears
        // once. Luma's column + 7*row wraps as a byte, which varies the luma across each chroma
        // block.
        for (int row = 0; row < height / 2; ++row) {
            for (int column = 0; column < width / 2; ++column) {
                cb[row * width / 2 + column] = static_cast<unsigned char>(column);
                cr[row * width / 2 + column] = static_cast<unsigned char>(row);
            }
        }
    }
};

TEST(TheoraPixels, BgrxIsTheRec601FormulaForEveryColourAndPictureOffset)
{
    const EveryColour source;
    struct Region {
        int x, y, width, height;
    };
    // The regions are the full picture, an offset of 1,1 that starts inside a chroma pair, and a
    // narrow region whose x of 3 also starts inside a pair.
    for (const Region region : {Region{0, 0, 512, 512}, Region{1, 1, 509, 510}, Region{3, 0, 6, 2}}) {
        SCOPED_TRACE(testing::Message() << region.x << "," << region.y << " " << region.width);
        // The stride is 3 pixels wider than the region and the buffer is prefilled with 7, so any
        // write past a row's width shows up as a changed padding byte.
        const int stride = region.width + 3;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(stride) * region.height * 4, 7);
        writeTheoraPicture(source.planes, TH_PF_420, region.x, region.y, region.width, region.height, TH_BGRX,
                           out.data(), stride);
        int wrong = 0;
        for (int row = 0; row < region.height; ++row) {
            for (int column = 0; column < stride; ++column) {
                const std::uint8_t* pixel = out.data() + (static_cast<std::size_t>(row) * stride + column) * 4;
                std::array<std::uint8_t, 4> expected = {7, 7, 7, 7};
                if (column < region.width) {
                    const int lumaRow = region.y + row;
                    const int lumaColumn = region.x + column;
                    // Each chroma sample covers a 2x2 luma block, so halving the luma coordinates
                    // finds it: luma column 5, row 3 reads chroma row 1, column 2.
                    const int chroma = (lumaRow / 2) * EveryColour::width / 2 + lumaColumn / 2;
                    expected = expectedBgrx(source.luma[lumaRow * EveryColour::width + lumaColumn],
                                            source.cb[chroma], source.cr[chroma]);
                }
                // Only the first three wrong pixels are reported one by one; the count still
                // covers all of them.
                if (!std::equal(expected.begin(), expected.end(), pixel) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << column << "," << row;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
