#pragma once
// The colour adjustment of a drawable, neutral by default: contrast,
// brightness, saturation, colour factors, and a tint colour with its amount.

namespace vorel {

struct ColourParameters {
    float contrast = 1.0f;
    float brightness = 1.0f;
    float saturation = 1.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float tintRed = 0.0f;
    float tintGreen = 0.0f;
    float tintBlue = 0.0f;
    float tintAmount = 0.0f;
};

} // namespace vorel
