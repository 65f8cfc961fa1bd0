#pragma once
// Mixes a sound track of more than two channels, in the channel order Vorbis
// defines, down to interleaved stereo. The low-frequency channel is left out
// and the gains are scaled so that neither side can pass full scale.

#include <array>
#include <vector>

class TheoraStereoMix {
public:
    explicit TheoraStereoMix(int channels);

    // Writes count stereo samples from the planar channels (count samples
    // each) into stereo (2 × count floats).
    void mix(float* const* channels, int count, float* stereo) const;

private:
    std::vector<std::array<float, 2>> gains;
};
