// Plays through OpenAL's wave-file backend, which writes the real mix to a
// file in real time, and checks what was written.

#include "tests/sound/SoundThreadFixture.h"

#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <numbers>

namespace vorel {
namespace {

// The configuration and the recording, in a folder removed at exit.
const test::TemporaryFolder& waveFolder()
{
    static const test::TemporaryFolder folder;
    return folder;
}

std::string recordingPath()
{
    return waveFolder().file("sound.wav");
}

const bool waveDriver = [] {
    const std::string config = waveFolder().file("alsoft.conf");
    std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\nfrequency=44100\n"
                          << "[wave]\nfile=" << recordingPath() << "\n";
    unsetenv("ALSOFT_DRIVERS");
    setenv("ALSOFT_CONF", config.c_str(), 1);
    return true;
}();

constexpr std::size_t rate = 44100;

// Seconds as recorded frames.
constexpr std::size_t frames(double seconds)
{
    return static_cast<std::size_t>(seconds * rate);
}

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

// The amplitude of one frequency in the samples from, over a whole number of
// periods of 440 and 660 Hz (a multiple of 0.05 s).
float amplitude(const std::vector<float>& samples, std::size_t from, double frequency, double seconds = 0.1)
{
    const std::size_t count = frames(seconds);
    std::complex<double> sum;
    for (std::size_t i = 0; i < count; ++i)
        sum += double(samples[from + i]) * std::polar(1.0, -2.0 * std::numbers::pi * frequency * double(i) / rate);
    return static_cast<float>(2.0 * std::abs(sum) / double(count));
}

// The first frame from which a window of a hundredth of a second is louder than level.
std::size_t firstLoud(const std::vector<float>& samples, std::size_t from = 0, float level = 0.02f)
{
    const std::size_t window = frames(0.01);
    for (std::size_t at = from; at + window <= samples.size(); at += window)
        if (rms(samples, at, at + window) > level)
            return at;
    return samples.size();
}

// A stretch of sound in a recording: its first frame and the frame after it.
struct Sounding {
    std::size_t onset;
    std::size_t end;
};

// The stretches of the recording louder than 0.02 in windows of a hundredth of
// a second; quiet gaps shorter than a tenth of a second do not part them.
std::vector<Sounding> soundings(const std::vector<float>& samples)
{
    const std::size_t window = frames(0.01);
    std::vector<Sounding> found;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        if (rms(samples, at, at + window) <= 0.02f)
            continue;
        if (!found.empty() && at - found.back().end < frames(0.1))
            found.back().end = at + window;
        else
            found.push_back({at, at + window});
    }
    return found;
}

// The highest level of a frequency in the half second after a request, as a
// multiple of its level in the twentieth of a second before it.
float riseAfter(const std::vector<float>& samples, std::size_t request, double frequency)
{
    const std::size_t window = frames(0.05);
    const float before = amplitude(samples, request - window, frequency, 0.05);
    EXPECT_GT(before, 0.05f) << frequency << " Hz is hardly heard at the request";
    float highest = 0.0f;
    for (std::size_t at = request; at + window <= request + frames(0.5); at += frames(0.01))
        highest = std::max(highest, amplitude(samples, at, frequency, 0.05));
    return highest / before;
}

// A stereo tone of amplitude 0.5 keeps it on the left; OpenAL Soft mixes a
// centred mono one at 0.6 of that on each side.
constexpr float stereoLevel = 0.5f;
constexpr float monoLevel = 0.3f;

// The amplitudes of "long" (440 Hz) and "fifth" (660 Hz) at a frame.
void expectMusicLevels(const std::vector<float>& samples, std::size_t at, float long440, float fifth660)
{
    EXPECT_NEAR(amplitude(samples, at, 440.0), long440, 0.03f);
    EXPECT_NEAR(amplitude(samples, at, 660.0), fifth660, 0.03f);
}

class SoundWaveTest : public test::SoundThreadFixture {
protected:
    void TearDown() override
    {
        SoundThreadFixture::TearDown();
        std::filesystem::remove(recordingPath());
    }

    // The frames written so far.
    std::size_t recorded()
    {
        const std::uintmax_t size = std::filesystem::file_size(recordingPath());
        std::ifstream file(recordingPath(), std::ios::binary);
        std::string head(128, '\0');
        file.read(head.data(), static_cast<std::streamsize>(head.size()));
        const std::size_t data = head.find("data");
        return data == std::string::npos || size < data + 8 ? 0 : (size - data - 8) / 4;
    }
    // Waits until seconds more have been written; the frame it waited from.
    std::size_t recordFor(double seconds)
    {
        const std::size_t from = recorded();
        EXPECT_TRUE(test::eventually([&] { return recorded() >= from + frames(seconds); }));
        return from;
    }
    // Plays "long" (440 Hz) for 0.6 s, then asks for "fifth" (660 Hz) with a
    // fade of 1 s; the frame of that request.
    std::size_t changeFromLongToFifth()
    {
        module.playMusic("long", 0.0f, 1.0f, true);
        recordFor(0.6);
        const std::size_t change = recordFor(0.0);
        module.playMusic("fifth", 1.0f, 1.0f, true);
        return change;
    }
    // Asks for music with a fade after seconds more of recording, then records
    // 0.6 s more; the frame of the request.
    std::size_t askForMusicAfter(double seconds, const std::string& name, float fadeTime)
    {
        recordFor(seconds);
        const std::size_t request = recordFor(0.0);
        module.playMusic(name, fadeTime, 1.0f, true);
        recordFor(0.6);
        return request;
    }
    // Stops the module and reads the recording.
    std::vector<float> recording()
    {
        module.shutdown();
        return leftChannel(test::readBytes(recordingPath()));
    }
};

TEST_F(SoundWaveTest, SoundsAreMixedAtTheirLengthAndVolume)
{
    // A fifth of a second of quiet between them keeps them apart in the recording.
    for (float volume : {1.0f, 0.5f}) {
        RCRef<ISound> sound = module.playSound("second", volume, false, false);
        ASSERT_TRUE(test::eventually([&] { return sound->get_finished(); }));
        recordFor(0.2);
    }
    const std::vector<float> left = recording();
    const std::vector<Sounding> sounds = soundings(left);
    ASSERT_EQ(sounds.size(), 2u);
    for (const Sounding& sound : sounds)
        EXPECT_NEAR(double(sound.end - sound.onset), double(frames(1.0)), double(frames(0.03)));

    // A centred mono sine of amplitude 0.5.
    const float first = rms(left, sounds[0].onset + frames(0.2), sounds[0].onset + frames(0.8));
    const float second = rms(left, sounds[1].onset + frames(0.2), sounds[1].onset + frames(0.8));
    EXPECT_NEAR(first, 0.25f, 0.06f);
    EXPECT_NEAR(second / first, 0.5f, 0.05f);
}

TEST_F(SoundWaveTest, SoundsWithAcousticsLeaveAReverbTail)
{
    // Each tone is followed by 0.5 s of recording before the next.
    for (bool acoustics : {false, true}) {
        RCRef<ISound> sound = module.playSound("tone", 1.0f, false, acoustics);
        ASSERT_TRUE(test::eventually([&] { return sound->get_finished(); }));
        recordFor(0.5);
    }
    const std::vector<float> left = recording();
    const std::size_t dry = firstLoud(left, 0, 0.05f);
    const std::size_t wet = firstLoud(left, dry + 22050, 0.05f);
    ASSERT_LE(wet + 26460, left.size());
    // The tones last 0.3 s; their tails are measured from 0.35 s to 0.6 s.
    const float dryTail = rms(left, dry + 15435, dry + 26460);
    const float wetTail = rms(left, wet + 15435, wet + 26460);
    EXPECT_LT(dryTail, 0.001f);
    EXPECT_GT(wetTail, 0.005f);
}

TEST_F(SoundWaveTest, DamagedMusicPlaysPastItsGapAndLaterSoundsAreHeard)
{
    module.playMusic("theme", 0.0f, 1.0f, false);
    // The gap lies 4.55 s into the music.
    recordFor(5.3);
    module.stopMusic(0.0f);
    // A fifth of a second of quiet after the music keeps the sound apart from it.
    ASSERT_TRUE(test::eventually([&] { return musicCount() == 0; }));
    recordFor(0.2);
    RCRef<ISound> sound = module.playSound("second", 0.5f, false, false);
    ASSERT_TRUE(test::eventually([&] { return sound->get_finished(); }));
    const std::vector<float> left = recording();

    const std::vector<Sounding> heard = soundings(left);
    ASSERT_GE(heard.size(), 2u);
    const std::size_t music = heard.front().onset;
    const Sounding later = heard.back();
    ASSERT_LT(music + frames(4.9), later.onset);
    EXPECT_GT(rms(left, music + frames(4.6), music + frames(4.9)), 0.03f);
    EXPECT_NEAR(double(later.end - later.onset), double(frames(1.0)), double(frames(0.03)));
    EXPECT_NEAR(amplitude(left, later.onset + frames(0.4), 440.0), monoLevel / 2, 0.02f);
    // The damage is logged once, when the decoder, ahead of what is heard, reaches the end of the data.
    EXPECT_LE(log.lines().size(), 1u);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line, "Error decoding Ogg/Vorbis file theme.ogg: Damaged or cut data.");
}

TEST_F(SoundWaveTest, NewMusicReplacesTheOld)
{
    const std::size_t change = changeFromLongToFifth();
    recordFor(1.6);
    const std::vector<float> left = recording();

    expectMusicLevels(left, change - frames(0.2), stereoLevel, 0.0f);
    // The sound thread's ticks run ahead of wall time: a fade of 1 s is over within 0.6 s.
    expectMusicLevels(left, change + frames(1.4), 0.0f, monoLevel);
}

TEST_F(SoundWaveTest, MusicAskedForAgainDuringItsFadeOutReturnsAlone)
{
    const std::size_t change = changeFromLongToFifth();
    recordFor(0.2);
    module.playMusic("long", 1.0f, 1.0f, true);
    recordFor(1.6);
    const std::vector<float> left = recording();

    expectMusicLevels(left, change + frames(1.5), stereoLevel, 0.0f);
}

// Music fading in or out is asked to change: from the request on it is never
// louder than it was, but for the slow change asked for.
TEST_F(SoundWaveTest, NewMusicDuringAFadeInFadesTheOldOutFromItsLevel)
{
    module.playMusic("long", 8.0f, 1.0f, true);
    const std::size_t request = askForMusicAfter(2.5, "fifth", 10.0f);
    EXPECT_LE(riseAfter(recording(), request, 440.0), 1.1f);
}

TEST_F(SoundWaveTest, SameMusicDuringItsFadeInGoesOnFromItsLevel)
{
    module.playMusic("long", 8.0f, 1.0f, true);
    const std::size_t request = askForMusicAfter(2.5, "long", 100.0f);
    EXPECT_LE(riseAfter(recording(), request, 440.0), 1.1f);
}

TEST_F(SoundWaveTest, SameMusicDuringItsFadeOutReturnsFromItsLevel)
{
    module.playMusic("long", 0.0f, 1.0f, true);
    recordFor(0.3);
    module.playMusic("fifth", 8.0f, 1.0f, true);
    const std::size_t request = askForMusicAfter(2.0, "long", 100.0f);
    const std::vector<float> left = recording();
    EXPECT_LE(riseAfter(left, request, 440.0), 1.1f);
    // The music that was fading in fades out from where it was.
    EXPECT_LE(riseAfter(left, request, 660.0), 1.1f);
}

TEST_F(SoundWaveTest, StopInTheFrameOfARequestLeavesSilence)
{
    module.playMusic("long", 0.0f, 1.0f, true);
    module.stopMusic(0.0f);
    recordFor(0.5);
    const std::size_t request = recordFor(0.0);
    module.playMusic("fifth", 0.0f, 1.0f, true);
    recordFor(0.6);
    const std::vector<float> left = recording();

    EXPECT_LT(rms(left, 0, request), 0.001f);
    expectMusicLevels(left, request + frames(0.4), 0.0f, monoLevel);
}

// A long, strong reverb set before the module starts, as a game's main() does.
class SoundWaveReverbTest : public SoundWaveTest {
protected:
    void SetUp() override
    {
        module.setReverbDecayTime(8.0f);
        module.setReverbGain(1.0f);
        SoundWaveTest::SetUp();
    }
};

TEST_F(SoundWaveReverbTest, ReverbSetBeforeInitIsHeardInTheTail)
{
    RCRef<ISound> sound = module.playSound("tone", 1.0f, false, true);
    ASSERT_TRUE(test::eventually([&] { return sound->get_finished(); }));
    recordFor(1.2);
    const std::vector<float> left = recording();

    const std::size_t onset = firstLoud(left, 0, 0.05f);
    ASSERT_LE(onset + frames(1.2), left.size());
    // The tone lasts 0.3 s; with the default reverb its tail is below 0.005 from 0.8 s on.
    EXPECT_GT(rms(left, onset + frames(0.8), onset + frames(1.1)), 0.05f);
}

} // namespace
} // namespace vorel
