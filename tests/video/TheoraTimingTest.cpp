// The decoder keeps a clip's time: a sound track or pictures that start late
// by their granule positions come late, and whatever the order of the pages
// the sound is handed over in step with the pictures while little waits.

#include "platform/theoraplayer/TheoraOggDecoder.h"
#include "tests/video/MemoryDataSource.h"
#include "tests/video/TestVideoEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace vorel::test {
namespace {

constexpr int fps = 10;
constexpr int rate = 22050;

// A green clip of seconds with a mono tone from its start, sound pages of
// about a second.
TestVideoSpec toneClip(double seconds)
{
    return {.fps = fps, .frames = std::vector(static_cast<std::size_t>(seconds * fps), yuvGreen), .channels = 1,
            .rate = rate, .soundPageSeconds = 1.0};
}

// Decodes every picture; the sound handed over and the picture numbers.
struct Decoded {
    std::vector<float> sound;
    std::vector<int> pictures;
    // At each picture: seconds of sound handed over beyond its time, and the
    // bytes of packets waiting.
    std::vector<double> leads;
    std::size_t mostHeld = 0;
};

Decoded decodeAll(const std::string& clip)
{
    MemoryDataSource source(clip);
    TheoraOggDecoder decoder(&source);
    decoder.setAudioDecoding(true);
    std::string error;
    EXPECT_TRUE(decoder.open(error)) << error;
    Decoded decoded;
    std::vector<TheoraAudioPacket> audio;
    int number = 0;
    while (decoder.decodePicture(number, audio)) {
        for (TheoraAudioPacket& packet : audio)
            decoded.sound.insert(decoded.sound.end(), packet.samples.begin(), packet.samples.end());
        audio.clear();
        decoded.pictures.push_back(number);
        decoded.leads.push_back(static_cast<double>(decoded.sound.size()) / rate - number / double(fps));
        decoded.mostHeld = std::max(decoded.mostHeld, decoder.getHeldBytes());
    }
    return decoded;
}

// Seconds into the sound of its first sample louder than a tenth of full scale.
double firstSound(const std::vector<float>& sound)
{
    const auto loud = std::find_if(sound.begin(), sound.end(), [](float sample) { return std::abs(sample) > 0.1f; });
    return static_cast<double>(loud - sound.begin()) / rate;
}

class SoundStartTest : public testing::TestWithParam<double> {};

TEST_P(SoundStartTest, ComesAfterSilenceOfItsOffset)
{
    const double offset = GetParam();
    TestVideoSpec spec = toneClip(8.0);
    spec.soundStartSeconds = offset;
    const Decoded decoded = decodeAll(encodeTestVideo(spec));
    ASSERT_EQ(decoded.pictures.size(), 80u);
    EXPECT_EQ(decoded.pictures.front(), 0);
    std::cout << "sound starting at " << offset << " s heard from " << firstSound(decoded.sound) << " s\n";
    EXPECT_NEAR(firstSound(decoded.sound), offset, 0.005);
    // The sound is handed over as far as the pictures go and the decoder leads.
    EXPECT_NEAR(static_cast<double>(decoded.sound.size()) / rate, std::min(8.0 + offset, 9.9), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SoundStartTest, testing::Values(0.0, 0.3, 5.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return "Ms" + std::to_string(std::lround(info.param * 1000));
                         });

// Silence goes out only as far as the sound leads the pictures.
TEST(SoundStartTest, AnHourLateIsSilenceAsFarAsThePictures)
{
    TestVideoSpec spec = toneClip(8.0);
    spec.soundStartSeconds = 3600.0;
    const Decoded decoded = decodeAll(encodeTestVideo(spec));
    EXPECT_EQ(decoded.pictures.size(), 80u);
    EXPECT_LE(static_cast<double>(decoded.sound.size()) / rate, 8.0 + TheoraOggDecoder::soundLeadSeconds);
    EXPECT_EQ(firstSound(decoded.sound), static_cast<double>(decoded.sound.size()) / rate);
}

TEST(PictureStartTest, PicturesKeepTheirFrameNumbers)
{
    TestVideoSpec spec = toneClip(2.0);
    spec.firstFrame = 50;
    const Decoded decoded = decodeAll(encodeTestVideo(spec));
    ASSERT_EQ(decoded.pictures.size(), 20u);
    EXPECT_EQ(decoded.pictures.front(), 50);
    EXPECT_EQ(decoded.pictures.back(), 69);
}

struct Layout {
    const char* name;
    // Sound pages moved by this many seconds against the pictures.
    double soundMoved;
};

class PageLayoutTest : public testing::TestWithParam<Layout> {};

// Sound pages anywhere in the file: at every picture the sound handed over
// leads it by the decoder's lead and at most a page more, with little read and
// waiting.
TEST_P(PageLayoutTest, SoundIsHandedOverInStepHoldingLittle)
{
    TestVideoSpec spec = toneClip(30.0);
    spec.grain = 20;
    const std::string clip = moveSoundPages(encodeTestVideo(spec), spec, GetParam().soundMoved);
    const Decoded decoded = decodeAll(clip);
    ASSERT_EQ(decoded.pictures.size(), 300u);
    const auto [least, most] = std::minmax_element(decoded.leads.begin(), decoded.leads.end() - 20);
    std::cout << GetParam().name << ": sound leads by " << *least << " to " << *most << " s, at most "
              << decoded.mostHeld << " bytes waiting\n";
    EXPECT_GE(*least, TheoraOggDecoder::soundLeadSeconds);
    EXPECT_LE(*most, TheoraOggDecoder::soundLeadSeconds + 1.2);
    EXPECT_LE(decoded.mostHeld, std::size_t{4096 + 65536});
    EXPECT_NEAR(static_cast<double>(decoded.sound.size()) / rate, 30.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PageLayoutTest,
                         testing::Values(Layout{"Interleaved", 0.0}, Layout{"SoundFirst", -1e6},
                                         Layout{"SoundEightSecondsBehind", 8.0}, Layout{"SoundAfterAll", 1e6}),
                         [](const testing::TestParamInfo<Layout>& info) { return info.param.name; });

} // namespace
} // namespace vorel::test
