#pragma once
// Builds small Theora (+ Vorbis) Ogg files in memory for the video tests:
// solid-coloured frames given in Y, U, V and an optional sine tone.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorel::test {

struct TestVideoSpec {
    int width = 32;
    int height = 32;
    int fps = 10;
    // One solid colour (Y, U, V) per frame.
    std::vector<std::array<std::uint8_t, 3>> frames;
    // Pseudo-random brightness of up to ± grain added to every pixel, which
    // makes the pictures' packets as large as a camera's.
    int grain = 0;
    // Sound: none when channels is 0. A sine of tone Hz at amplitude 0.5 on
    // every channel for the length of the video; from toneStepSeconds on (when
    // not 0) at steppedTone Hz.
    int channels = 0;
    int rate = 22050;
    double tone = 440.0;
    double toneStepSeconds = 0.0;
    double steppedTone = 880.0;
    // When not -1, the only channel that holds the tone; the others are silent.
    int toneChannel = -1;
    // 0: the sound encoded with a picture follows it in a page of its own.
    // Else sound pages of about this many seconds, each following the
    // picture of its last sample, as ffmpeg's Ogg muxer lays them out.
    double soundPageSeconds = 0.0;
    // Granule positions moved on by this much: a track or pictures that
    // start this late in the clip.
    double soundStartSeconds = 0.0;
    int firstFrame = 0;
};

std::string encodeTestVideo(const TestVideoSpec& spec);

// The clip made from spec with each sound page moved to follow the pictures
// of seconds after its time (before them when negative); the headers stay first.
std::string moveSoundPages(const std::string& clip, const TestVideoSpec& spec, double seconds);

// Sets the checksum of the clip's first Ogg page anew after its bytes changed.
void resealFirstPage(std::string& clip);

// Red, green and blue in the video range.
inline constexpr std::array<std::uint8_t, 3> yuvRed{81, 90, 240};
inline constexpr std::array<std::uint8_t, 3> yuvGreen{145, 54, 34};
inline constexpr std::array<std::uint8_t, 3> yuvBlue{41, 240, 110};

} // namespace vorel::test
