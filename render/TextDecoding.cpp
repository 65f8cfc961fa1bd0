#include "render/TextDecoding.h"

namespace vorel {

char32_t nextCodePoint(std::string_view text, std::size_t& position)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(position);
    std::size_t length = 0;
    char32_t code = 0;
    // The range of the second byte; later ones are always 0x80 to 0xBF. The
    // narrower ranges exclude overlong forms, surrogates and code points
    // above 0x10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() - position < length) {
        ++position;
        return lead;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(position + i);
        if (next < low || next > high) {
            ++position;
            return lead;
        }
        low = 0x80;
        high = 0xBF;
        code = (code << 6) | (next & 0x3Fu);
    }
    position += length;
    return code;
}

} // namespace vorel
