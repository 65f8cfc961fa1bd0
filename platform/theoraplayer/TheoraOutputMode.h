#pragma once
// The pixel forms a clip decodes into; every pixel is 4 bytes.

enum TheoraOutputMode : int {
    // Byte 0 blue, byte 1 green, byte 2 red, byte 3 255.
    TH_BGRX = 5,
    // Byte 0 255, byte 1 Y, byte 2 U (Cb), byte 3 V (Cr).
    TH_XYUV = 13,
};
