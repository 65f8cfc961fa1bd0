// Plays through OpenAL's wave-file backend, which writes the real mix to a
// file in real time, and checks what was written.

#include "tests/sound/SoundThreadFixture.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace vorel {
namespace {

std::string recordingPath()
{
    return (std::filesystem::temp_directory_path() / ("vorel-sound-" + std::to_string(getpid()) + ".wav")).string();
}

const bool waveDriver = [] {
    const auto config = std::filesystem::temp_directory_path() / ("vorel-sound-" + std::to_string(getpid()) + ".conf");
    std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\nfrequency=44100\n"
                          << "[wave]\nfile=" << recordingPath() << "\n";
    unsetenv("ALSOFT_DRIVERS");
    setenv("ALSOFT_CONF", config.c_str(), 1);
    return true;
}();

// The left channel of a 16-bit stereo WAV file, as fractions of full scale.
std::vector<float> leftChannel(const std::string& wave)
{
    std::vector<float> samples;
    const std::size_t data = wave.find("data");
    if (wave.compare(0, 4, "RIFF") != 0 || data == std::string::npos)
        return samples;
    for (std::size_t at = data + 8; at + 4 <= wave.size(); at += 4) {
        std::int16_t left;
        std::memcpy(&left, wave.data() + at, 2);
        samples.push_back(left / 32768.0f);
    }
    return samples;
}

float rms(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += samples[i] * samples[i];
    return static_cast<float>(std::sqrt(sum / double(to - from)));
}

class SoundWaveTest : public test::SoundThreadFixture {
protected:
    void TearDown() override
    {
        SoundThreadFixture::TearDown();
        std::filesystem::remove(recordingPath());
    }
};

TEST_F(SoundWaveTest, SoundsAreMixedAtTheirLengthAndVolume)
{
    for (float volume : {1.0f, 0.5f}) {
        RCRef<ISound> sound = module.playSound("second", volume, false, false);
        ASSERT_TRUE(test::eventually([&] { return sound->get_finished(); }));
    }
    module.shutdown();

    const std::vector<float> left = leftChannel(test::readBytes(recordingPath()));
    constexpr std::size_t window = 441;
    std::vector<std::size_t> loud;
    for (std::size_t at = 0; at + window <= left.size(); at += window)
        if (rms(left, at, at + window) > 0.02f)
            loud.push_back(at);
    ASSERT_FALSE(loud.empty());
    const std::size_t onset = loud.front();
    const std::size_t end = loud.back() + window;
    // Two seconds of sound with a short gap between the two.
    EXPECT_GE(end - onset, 44100u * 195 / 100);
    EXPECT_LE(end - onset, 44100u * 240 / 100);

    // A centred mono sine of amplitude 0.5.
    const float first = rms(left, onset + 8820, onset + 35280);
    const float second = rms(left, end - 35280, end - 8820);
    EXPECT_NEAR(first, 0.25f, 0.06f);
    EXPECT_NEAR(second / first, 0.5f, 0.05f);
}

TEST_F(SoundWaveTest, SoundsWithAcousticsLeaveAReverbTail)
{
    // Each tone is followed by 0.5 s of recording before the next.
    for (bool acoustics : {false, true}) {
        RCRef<ISound> sound = module.playSound("tone", 1.0f, false, acoustics);
        ASSERT_TRUE(test::eventually([&] { return sound->get_finished(); }));
        const auto size = std::filesystem::file_size(recordingPath());
        ASSERT_TRUE(test::eventually([&] { return std::filesystem::file_size(recordingPath()) > size + 88200; }));
    }
    module.shutdown();

    const std::vector<float> left = leftChannel(test::readBytes(recordingPath()));
    constexpr std::size_t window = 441;
    auto firstLoudFrom = [&](std::size_t from) {
        for (std::size_t at = from; at + window <= left.size(); at += window)
            if (rms(left, at, at + window) > 0.05f)
                return at;
        return left.size();
    };
    const std::size_t dry = firstLoudFrom(0);
    const std::size_t wet = firstLoudFrom(dry + 22050);
    ASSERT_LE(wet + 26460, left.size());
    // The tones last 0.3 s; their tails are measured from 0.35 s to 0.6 s.
    const float dryTail = rms(left, dry + 15435, dry + 26460);
    const float wetTail = rms(left, wet + 15435, wet + 26460);
    EXPECT_LT(dryTail, 0.001f);
    EXPECT_GT(wetTail, 0.005f);
}

} // namespace
} // namespace vorel
