/*
 * Turns the decoder's Y, Cb and Cr planes into 4-byte pixels one output row at a time.
 * writeTheoraPicture finds each row's luma and chroma rows from the pixel format and hands them to
 * the row writer for the output mode. BGRX rows use one fixed-point formula, computed either eight
 * pixels at a time with SSE2 or one pixel at a time, and both paths give the same bytes.
 */
#include "platform/theoraplayer/TheoraPixels.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::uint8_t clampByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Rec. 601 video range, 8 fractional bits.
void yuvToBgrx(int y, int u, int v, std::uint8_t* out)
{
    // Black and white land on the ends: y = 16 with u = v = 128 gives 0 in every channel, and y =
    // 235 gives (65262 + 128) >> 8 = 255. Values past the ends are clamped, such as y = 255, which
    // gives 278.
    const int c = 298 * (y - 16);
    const int d = u - 128;
    const int e = v - 128;
    out[0] = clampByte((c + 516 * d + 128) >> 8);
    out[1] = clampByte((c - 100 * d - 208 * e + 128) >> 8);
    out[2] = clampByte((c + 409 * e + 128) >> 8);
    out[3] = 255;
}

#if defined(__SSE2__)
// The 8-bit channel values of eight pixels: (a * ka + b * kb + 128) >> 8,
// saturated, for the 16-bit lanes a and b.
__m128i channel(__m128i a, __m128i b, __m128i coefficients, __m128i extraLow, __m128i extraHigh)
{
    const __m128i half = _mm_set1_epi32(128);
    // Interleaving a with b puts each a next to its b, so madd forms a * ka + b * kb in each
    // 32-bit lane. The extra terms add a third product to lanes 0–3 and lanes 4–7.
    __m128i low = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), coefficients), extraLow);
    __m128i high = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), coefficients), extraHigh);
    low = _mm_srai_epi32(_mm_add_epi32(low, half), 8);
    high = _mm_srai_epi32(_mm_add_epi32(high, half), 8);
    // Packing to 16 bits and then to unsigned bytes saturates just as clampByte does; only the low
    // eight bytes are used.
    const __m128i words = _mm_packs_epi32(low, high);
    return _mm_packus_epi16(words, words);
}

// Eight pixels from eight luma bytes and the four chroma pairs they share,
// exactly as yuvToBgrx computes each.
void eightBgrx(const unsigned char* luma, const unsigned char* cb, const unsigned char* cr, std::uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i y = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma)), zero), _mm_set1_epi16(16));
    int cbBytes, crBytes;
    __builtin_memcpy(&cbBytes, cb, 4);
    __builtin_memcpy(&crBytes, cr, 4);
    const __m128i u4 = _mm_cvtsi32_si128(cbBytes);
    const __m128i v4 = _mm_cvtsi32_si128(crBytes);
    // Each chroma byte is doubled so that lane i uses chroma i / 2. This is right only when the
    // luma starts at an even column.
    const __m128i d = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi8(u4, u4), zero), _mm_set1_epi16(128));
    const __m128i e = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi8(v4, v4), zero), _mm_set1_epi16(128));

    const __m128i blue = channel(y, d, _mm_set_epi16(516, 298, 516, 298, 516, 298, 516, 298), zero, zero);
    const __m128i red = channel(y, e, _mm_set_epi16(409, 298, 409, 298, 409, 298, 409, 298), zero, zero);
    // Green needs a third term; v enters through the extra lanes as e * -208 + 0 * 0.
    const __m128i fromV = _mm_set_epi16(0, -208, 0, -208, 0, -208, 0, -208);
    const __m128i green = channel(y, d, _mm_set_epi16(-100, 298, -100, 298, -100, 298, -100, 298),
                                  _mm_madd_epi16(_mm_unpacklo_epi16(e, zero), fromV),
                                  _mm_madd_epi16(_mm_unpackhi_epi16(e, zero), fromV));

    // Interleaving blue with green, red with 255, and then those pairs gives B G R 255 for pixels
    // 0–3 in the first 16 bytes and pixels 4–7 in the next 16.
    const __m128i blueGreen = _mm_unpacklo_epi8(blue, green);
    const __m128i redOpaque = _mm_unpacklo_epi8(red, _mm_set1_epi8(-1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(blueGreen, redOpaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(blueGreen, redOpaque));
}
#endif

// One row of width pixels from column x; chroma columns are luma columns >> xShift.
void bgrxRow(const unsigned char* luma, const unsigned char* cb, const unsigned char* cr, int x, int width,
             int xShift, std::uint8_t* out)
{
    int column = 0;
#if defined(__SSE2__)
    if (xShift == 1) {
        // An odd start column shares its chroma with the column before it, so that pixel is done
        // alone. After it, every block starts on an even column: x = 3 leaves column 4 with chroma
        // 2.
        if (x % 2 != 0 && width > 0) {
            yuvToBgrx(luma[x], cb[x >> 1], cr[x >> 1], out);
            column = 1;
        }
        for (; column + 8 <= width; column += 8) {
            const int lumaColumn = x + column;
            eightBgrx(luma + lumaColumn, cb + (lumaColumn >> 1), cr + (lumaColumn >> 1), out + column * 4);
        }
    }
#endif
    // This handles the tail of fewer than eight pixels and every pixel of 4:4:4 or of builds
    // without SSE2.
    for (; column < width; ++column) {
        const int lumaColumn = x + column;
        const int chromaColumn = lumaColumn >> xShift;
        yuvToBgrx(luma[lumaColumn], cb[chromaColumn], cr[chromaColumn], out + column * 4);
    }
}

void xyuvRow(const unsigned char* luma, const unsigned char* cb, const unsigned char* cr, int x, int width,
             int xShift, std::uint8_t* out)
{
    for (int column = 0; column < width; ++column, out += 4) {
        const int lumaColumn = x + column;
        const int chromaColumn = lumaColumn >> xShift;
        out[0] = 255;
        out[1] = luma[lumaColumn];
        out[2] = cb[chromaColumn];
        out[3] = cr[chromaColumn];
    }
}

} // namespace

void writeTheoraPicture(const th_ycbcr_buffer planes, th_pixel_fmt format, int x, int y, int width, int height,
                        TheoraOutputMode mode, std::uint8_t* destination, int stride)
{
    // 4:2:2 and 4:2:0 halve chroma horizontally, and only 4:2:0 halves it vertically: luma row 5
    // of 4:2:0 reads chroma row 2.
    const int xShift = format == TH_PF_444 ? 0 : 1;
    const int yShift = format == TH_PF_420 ? 1 : 0;
    for (int row = 0; row < height; ++row) {
        const int lumaRow = y + row;
        const int chromaRow = lumaRow >> yShift;
        const unsigned char* luma = planes[0].data + static_cast<std::ptrdiff_t>(lumaRow) * planes[0].stride;
        const unsigned char* cb = planes[1].data + static_cast<std::ptrdiff_t>(chromaRow) * planes[1].stride;
        const unsigned char* cr = planes[2].data + static_cast<std::ptrdiff_t>(chromaRow) * planes[2].stride;
        // stride counts pixels, so a row is stride * 4 bytes. The ptrdiff_t casts keep the offsets
        // from being computed in int.
        std::uint8_t* out = destination + static_cast<std::ptrdiff_t>(row) * stride * 4;
        if (mode == TH_XYUV)
            xyuvRow(luma, cb, cr, x, width, xShift, out);
        else
            bgrxRow(luma, cb, cr, x, width, xShift, out);
    }
}

void convertXyuvToBgrx(std::uint8_t* pixels, std::size_t count)
{
    // Working in place is possible because yuvToBgrx takes the three values by copy before it
    // writes any byte.
    for (std::size_t i = 0; i < count; ++i, pixels += 4)
        yuvToBgrx(pixels[1], pixels[2], pixels[3], pixels);
}
