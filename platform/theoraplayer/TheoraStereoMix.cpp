/*
 * Gives each channel a left and a right gain chosen by the channel count, scales them once in the
 * constructor, and mix sums every channel times its gains into each stereo sample.
 */
#include "platform/theoraplayer/TheoraStereoMix.h"

#include <algorithm>
#include <numbers>

namespace {

using Gain = std::array<float, 2>;

constexpr float half = 0.5f;
// Centre and surround channels enter the front sides 3 dB down.
constexpr float down3dB = static_cast<float>(std::numbers::sqrt2 / 2.0);
constexpr Gain left{1.0f, 0.0f};
constexpr Gain right{0.0f, 1.0f};
constexpr Gain centre{down3dB, down3dB};
constexpr Gain leftSurround{down3dB, 0.0f};
constexpr Gain rightSurround{0.0f, down3dB};
constexpr Gain backCentre{half, half};
constexpr Gain lowFrequency{0.0f, 0.0f};

// Counts other than 3 to 8 give every channel full gain on both sides; a negative count gives no
// channels.
std::vector<Gain> layout(int channels)
{
    switch (channels) {
    case 3:
        return {left, centre, right};
    case 4:
        return {left, right, leftSurround, rightSurround};
    case 5:
        return {left, centre, right, leftSurround, rightSurround};
    case 6:
        return {left, centre, right, leftSurround, rightSurround, lowFrequency};
    case 7:
        return {left, centre, right, leftSurround, rightSurround, backCentre, lowFrequency};
    case 8:
        return {left, centre, right, leftSurround, rightSurround, leftSurround, rightSurround, lowFrequency};
    default:
        // Vorbis leaves the order of more channels to the application: each
        // is heard on both sides.
        return std::vector<Gain>(static_cast<std::size_t>(std::max(channels, 0)), Gain{1.0f, 1.0f});
    }
}

} // namespace

TheoraStereoMix::TheoraStereoMix(int channels) : gains(layout(channels))
{
    float leftSum = 0.0f;
    float rightSum = 0.0f;
    for (const Gain& gain : gains) {
        leftSum += gain[0];
        rightSum += gain[1];
    }
    // Dividing by the larger side sum keeps full-scale input in every channel within full scale
    // per side, and the 1.0 floor never raises a gain. With five channels each side sums to 1 +
    // 0.707 + 0.707 = 2.414, so left becomes 0.414 and centre 0.293.
    const float scale = std::max({leftSum, rightSum, 1.0f});
    for (Gain& gain : gains) {
        gain[0] /= scale;
        gain[1] /= scale;
    }
}

void TheoraStereoMix::mix(float* const* channels, int count, float* stereo) const
{
    for (int i = 0; i < count; ++i) {
        float leftSample = 0.0f;
        float rightSample = 0.0f;
        // channels must hold at least as many pointers as there are gains, each pointing to count
        // samples.
        for (std::size_t channel = 0; channel < gains.size(); ++channel) {
            leftSample += gains[channel][0] * channels[channel][i];
            rightSample += gains[channel][1] * channels[channel][i];
        }
        stereo[2 * i] = leftSample;
        stereo[2 * i + 1] = rightSample;
    }
}
