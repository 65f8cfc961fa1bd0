// The playback library over real Theora and Vorbis streams made by the test
// encoder: decoded colours in both output modes, timing, looping, sound
// handed to the audio interface, and the workers' shut-down.

#include "platform/theoraplayer/TheoraVideoManager.h"
#include "tests/core/NoThreadsCanStart.h"
#include "tests/data/DataTestSupport.h"
#include "tests/video/MemoryDataSource.h"
#include "tests/video/TestVideoEncoder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <mutex>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace vorel::test {
namespace {

using Pixel = std::array<int, 4>;

// Pixels take four bytes each and rows lie getStride() pixels apart, so the stride, not the width,
// locates row y.
Pixel pixelAt(const TheoraVideoFrame* frame, const TheoraVideoClip* clip, int x, int y)
{
    const std::uint8_t* p = frame->getBuffer() + (static_cast<std::size_t>(y) * clip->getStride() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Each of the four bytes is compared on its own, so a failure names the byte index.
void expectNear(const Pixel& actual, const Pixel& expected, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "byte " << i;
}

// The same conversion written out in floating point: Rec. 601 video range.
Pixel bgrxOf(const std::array<std::uint8_t, 3>& yuv)
{
    // Floating-point counterparts of the integer coefficients. The results can differ from the
    // decoder's by rounding, so callers compare with a tolerance.
    const double y = 1.164 * (yuv[0] - 16);
    const double u = yuv[1] - 128;
    const double v = yuv[2] - 128;
    auto clamp = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0))); };
    return {clamp(y + 2.018 * u), clamp(y - 0.391 * u - 0.813 * v), clamp(y + 1.596 * v), 255};
}

Pixel xyuvOf(const std::array<std::uint8_t, 3>& yuv)
{
    // XYUV output is expected as 255 in the first byte, then Y, U and V.
    return {255, yuv[0], yuv[1], yuv[2]};
}

// Waits for the first decoded picture, as a player does.
TheoraVideoFrame* waitForReadyFrame(TheoraVideoClip* clip)
{
    // Polls once a millisecond for up to 5000 tries, about five seconds, and gives null if no
    // picture became ready.
    for (int i = 0; i < 5000; ++i) {
        if (TheoraVideoFrame* frame = clip->getFirstReadyFrame())
            return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

// Shared by every manager that logs into it; the fixture clears it in SetUp.
std::vector<std::string> logLines;

class RecordingFactory;

// Records the samples of every clip into its factory; the workers of several
// clips may hand samples over at once.
class RecordingAudio : public TheoraAudioInterface {
public:
    RecordingAudio(TheoraVideoClip* clip, int channels, int frequency, RecordingFactory* factory)
        : TheoraAudioInterface(clip, channels, frequency), factory(factory)
    {
    }
    void queueSamples(float* data, int count) override;
    void close() override;

private:
    RecordingFactory* factory;
};

class RecordingFactory : public TheoraAudioInterfaceFactory {
public:
    // Keeps the last requested channels and frequency for the tests to check, and gives the new
    // interface a pointer back to this factory.
    TheoraAudioInterface* createAudioInterface(TheoraVideoClip* clip, int channels, int frequency) override
    {
        this->channels = channels;
        this->frequency = frequency;
        return new RecordingAudio(clip, channels, frequency, this);
    }
    int channels = 0;
    int frequency = 0;
    // Guards samples and closes, which the worker threads of several clips may update at once.
    std::mutex mutex;
    std::vector<float> samples;
    int closes = 0;
};

void RecordingAudio::queueSamples(float* data, int count)
{
    const std::lock_guard lock(factory->mutex);
    // count is taken as a number of floats, appended in the order they are handed over.
    factory->samples.insert(factory->samples.end(), data, data + count);
}

void RecordingAudio::close()
{
    const std::lock_guard lock(factory->mutex);
    // Counted so tests can check that destroying each clip closed its interface once.
    ++factory->closes;
}

class TheoraPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logLines.clear();
        // Every test starts with an empty log and the recording factory in place.
        manager.setLogFunction([](const std::string& line) { logLines.push_back(line); });
        manager.setAudioInterfaceFactory(&factory);
    }

    TheoraVideoClip* open(const TestVideoSpec& spec, TheoraOutputMode mode, int precache = 4)
    {
        // The source is kept in sources, so it lives at least as long as the fixture's clips;
        // precache defaults to 4 pictures.
        sources.push_back(std::make_unique<MemoryDataSource>(encodeTestVideo(spec)));
        return manager.createVideoClip(sources.back().get(), mode, precache);
    }

    // Shows every picture as it becomes due, returning the colours at the
    // centre and the display times, until count pictures were seen.
    std::vector<std::pair<Pixel, float>> play(TheoraVideoClip* clip, int count)
    {
        std::vector<std::pair<Pixel, float>> seen;
        while (static_cast<int>(seen.size()) < count) {
            TheoraVideoFrame* waiting = waitForReadyFrame(clip);
            if (!waiting)
                break;
            // A picture of the next pass comes after the timer wraps.
            float delta = waiting->getTimeToDisplay() - clip->getTime();
            // For a 0.3 s looping clip at time 0.25 whose next picture is due at 0.0, delta is
            // -0.25, and adding 0.3 makes it 0.05.
            if (delta < 0.0f)
                delta += clip->getDuration();
            // The manager advances exactly to the picture's due time, so getNextFrame is expected
            // to return it.
            manager.update(delta);
            TheoraVideoFrame* frame = clip->getNextFrame();
            if (!frame)
                break;
            // Records the centre pixel together with the picture's due time.
            seen.emplace_back(pixelAt(frame, clip, clip->getWidth() / 2, clip->getHeight() / 2),
                              frame->getTimeToDisplay());
            clip->popFrame();
        }
        return seen;
    }

    RecordingFactory factory;
    std::vector<std::unique_ptr<MemoryDataSource>> sources;
    // Declared last: destroyed first, so the workers stop before the sources go.
    TheoraVideoManager manager{3};
};

std::vector<std::array<std::uint8_t, 3>> repeated(int count, const std::array<std::uint8_t, 3>& colour)
{
    return std::vector<std::array<std::uint8_t, 3>>(static_cast<std::size_t>(count), colour);
}

const std::vector<std::array<std::uint8_t, 3>> threeColours{yuvRed, yuvGreen, yuvBlue};

TEST_F(TheoraPlayerTest, OpensWithSizeFrameRateAndDuration)
{
    // The frame is padded to 48x32, yet size and stride follow the 40x24 picture. The duration is
    // 6 frames / 10 fps = 0.6 s, and opening logs a single line.
    TheoraVideoClip* clip = open({.width = 40, .height = 24, .fps = 10, .frames = repeated(6, yuvRed)}, TH_BGRX);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getWidth(), 40);
    EXPECT_EQ(clip->getHeight(), 24);
    EXPECT_EQ(clip->getStride(), 40);
    EXPECT_FLOAT_EQ(clip->getFps(), 10.0f);
    EXPECT_EQ(clip->getFrameCount(), 6);
    EXPECT_FLOAT_EQ(clip->getDuration(), 0.6f);
    EXPECT_FLOAT_EQ(clip->getTime(), 0.0f);
    EXPECT_EQ(clip->getAudioInterface(), nullptr);
    EXPECT_EQ(clip->getPrecachedFrameCount(), 4);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "Video memory: 40x24, 6 frames");
}

TEST_F(TheoraPlayerTest, PowerOfTwoStrideWidensRows)
{
    sources.push_back(std::make_unique<MemoryDataSource>(encodeTestVideo({.width = 40, .frames = repeated(1, yuvRed)})));
    // The last argument asks for a power-of-two stride: a width of 40 becomes 64. Column 39, row
    // 31 is the picture's last pixel, which still has to convert correctly.
    TheoraVideoClip* clip = manager.createVideoClip(sources.back().get(), TH_BGRX, 2, true);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getStride(), 64);
    TheoraVideoFrame* frame = waitForReadyFrame(clip);
    ASSERT_NE(frame, nullptr);
    expectNear(pixelAt(frame, clip, 39, 31), bgrxOf(yuvRed), 4);
}

// Pairs an output mode with the function that gives the bytes expected for a colour in that mode.
struct ModeCase {
    TheoraOutputMode mode;
    Pixel (*expected)(const std::array<std::uint8_t, 3>&);
};

class TheoraModeTest : public TheoraPlayerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TheoraModeTest, DecodesEveryFrameInItsColourAndAtItsTime)
{
    // The default 32x32 at 10 fps makes each picture due at 0.1 times its index.
    TheoraVideoClip* clip = open({.frames = threeColours}, GetParam().mode);
    ASSERT_NE(clip, nullptr);
    const auto seen = play(clip, 3);
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        expectNear(seen[i].first, GetParam().expected(threeColours[i]), 4);
        EXPECT_FLOAT_EQ(seen[i].second, 0.1f * static_cast<float>(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TheoraModeTest,
                         ::testing::Values(ModeCase{TH_BGRX, bgrxOf}, ModeCase{TH_XYUV, xyuvOf}),
                         [](const auto& info) { return info.param.mode == TH_BGRX ? "BGRX" : "XYUV"; });

TEST_F(TheoraPlayerTest, NoFrameIsDueBeforeItsTimeAndLateFramesAreSkipped)
{
    TheoraVideoClip* clip = open({.frames = threeColours}, TH_BGRX);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(waitForReadyFrame(clip), nullptr);
    TheoraVideoFrame* first = clip->getNextFrame();
    ASSERT_NE(first, nullptr);
    clip->popFrame();
    // The time is still 0, so the picture due at 0.1 is not returned yet.
    EXPECT_EQ(clip->getNextFrame(), nullptr);
    // Wait until the other two are decoded, then jump past both.
    for (int i = 0; i < 5000 && !clip->isEndOfStream(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // 0.25 s lies past the pictures due at 0.1 and 0.2, so the one at 0.1 is skipped and frame 2,
    // blue, is returned.
    manager.update(0.25f);
    TheoraVideoFrame* frame = clip->getNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getFrameNumber(), 2);
    expectNear(pixelAt(frame, clip, 0, 0), bgrxOf(yuvBlue), 4);
}

TEST_F(TheoraPlayerTest, ClipWithoutRestartEndsAndItsTimerStopsAtTheDuration)
{
    TheoraVideoClip* clip = open({.frames = threeColours}, TH_BGRX);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(play(clip, 3).size(), 3u);
    for (int i = 0; i < 5000 && !clip->isEndOfStream(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(clip->isEndOfStream());
    EXPECT_EQ(clip->getFirstReadyFrame(), nullptr);
    // An update far past the end leaves the timer at the duration, 0.3 s, not beyond it.
    manager.update(5.0f);
    EXPECT_FLOAT_EQ(clip->getTime(), clip->getDuration());
}

TEST_F(TheoraPlayerTest, ClipWithRestartLoopsItsPicturesAndTimer)
{
    TheoraVideoClip* clip = open({.frames = threeColours}, TH_XYUV);
    ASSERT_NE(clip, nullptr);
    clip->setAutoRestart(true);
    // Seven pictures span more than two passes, so the timer wraps twice. Picture i shows colour i
    // % 3 at time 0.1 * (i % 3).
    const auto seen = play(clip, 7);
    ASSERT_EQ(seen.size(), 7u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        expectNear(seen[i].first, xyuvOf(threeColours[i % 3]), 4);
        EXPECT_NEAR(seen[i].second, 0.1f * static_cast<float>(i % 3), 1e-5f);
    }
    EXPECT_LT(clip->getTime(), clip->getDuration());
    EXPECT_FALSE(clip->isEndOfStream());
}

TEST_F(TheoraPlayerTest, RestartTurnedOnAfterTheEndLoopsTheClip)
{
    // With precache 2, two pictures are shown and the third is decoded before the end of the
    // stream is reached. Turning restart on afterwards clears the end.
    TheoraVideoClip* clip = open({.frames = threeColours}, TH_XYUV, 2);
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(play(clip, 2).size(), 2u);
    for (int i = 0; i < 5000 && !clip->isEndOfStream(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(clip->isEndOfStream());
    clip->setAutoRestart(true);
    EXPECT_FALSE(clip->isEndOfStream());
    const auto seen = play(clip, 4);
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        expectNear(seen[i].first, xyuvOf(threeColours[(i + 2) % 3]), 4);
}

TEST_F(TheoraPlayerTest, SwitchingToBgrxRewritesPicturesAlreadyDecoded)
{
    TheoraVideoClip* clip = open({.frames = threeColours}, TH_XYUV);
    ASSERT_NE(clip, nullptr);
    for (int i = 0; i < 5000 && !clip->isEndOfStream(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // All three pictures were decoded in XYUV before the switch, so they must be converted again.
    clip->setOutputMode(TH_BGRX);
    EXPECT_EQ(clip->getOutputMode(), TH_BGRX);
    const auto seen = play(clip, 3);
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        expectNear(seen[i].first, bgrxOf(threeColours[i]), 4);
}

struct SoundCase {
    int channels;
    int rate;
};

class TheoraSoundTest : public TheoraPlayerTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(TheoraSoundTest, ToneReachesTheAudioInterfaceAsItIsDecoded)
{
    const SoundCase sound = GetParam();
    TheoraVideoClip* clip =
        open({.frames = repeated(10, yuvGreen), .channels = sound.channels, .rate = sound.rate}, TH_BGRX, 16);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->getAudioInterface(), nullptr);
    // More than two channels are mixed down to stereo.
    const int channels = std::min(sound.channels, 2);
    EXPECT_EQ(factory.channels, channels);
    EXPECT_EQ(factory.frequency, sound.rate);
    EXPECT_EQ(clip->getAudioInterface()->getClip(), clip);
    // No update: the workers hand the sound over as they decode the pictures.
    for (int i = 0; i < 5000 && !clip->isEndOfStream(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Destroying the clip closes its interface and stops its workers, so samples can be read
    // without the lock afterwards.
    manager.destroyVideoClip(clip);
    EXPECT_EQ(factory.closes, 1);

    const std::size_t total = factory.samples.size();
    // One second at the rate times the channels handed over: 44100 Hz in stereo gives 88200
    // floats, accepted within 10% either way.
    const std::size_t expected = static_cast<std::size_t>(sound.rate) * channels;
    EXPECT_GT(total, expected * 9 / 10);
    EXPECT_LE(total, expected * 11 / 10);
    float peak = 0.0f;
    for (float sample : factory.samples)
        peak = std::max(peak, std::abs(sample));
    // The tone was encoded at amplitude 0.5.
    EXPECT_NEAR(peak, 0.5f, 0.05f);
    // Channels are interleaved: the tone is the same on both.
    if (channels == 2) {
        EXPECT_NEAR(factory.samples[1000], factory.samples[1001], 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TheoraSoundTest,
                         ::testing::Values(SoundCase{1, 22050}, SoundCase{2, 44100}, SoundCase{4, 44100},
                                           SoundCase{6, 48000}),
                         [](const auto& info) { return std::to_string(info.param.channels) + "Channels"; });

// Sound pages of about a second, each after the pictures of its time (as
// ffmpeg lays them out), at 60 pictures a second.
TestVideoSpec secondPagesClip(int frames)
{
    // With soundPageSeconds 1.0, each sound page holds about 44100 samples per channel and follows
    // the picture of its last sample.
    return {.fps = 60, .frames = std::vector(static_cast<std::size_t>(frames), yuvGreen), .channels = 2,
            .rate = 44100, .soundPageSeconds = 1.0};
}

TEST_F(TheoraPlayerTest, SoundIsDecodedAheadOfThePicturesAsFarAsThePagesNeed)
{
    constexpr int precache = 30;
    TheoraVideoClip* clip = open(secondPagesClip(360), TH_BGRX, precache);
    ASSERT_NE(clip, nullptr);
    // No update: the workers fill the ring of pictures and stop.
    const double lead = precache / 60.0 + 1.5;
    auto handedSeconds = [&] {
        const std::lock_guard lock(factory.mutex);
        // Stereo at 44100 Hz, so 88200 floats make one second.
        return static_cast<double>(factory.samples.size()) / (2 * 44100);
    };
    for (int i = 0; i < 5000 && (clip->getReadyFrameCount() < precache || handedSeconds() < lead); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(clip->getReadyFrameCount(), precache);
    const double handed = handedSeconds();
    std::cout << "sound handed over with " << precache << " pictures decoded: " << handed << " s\n";
    EXPECT_GE(handed, lead);
    // Not the whole clip: the sound page after the one that reaches the lead
    // stays unread.
    EXPECT_LT(handed, lead + 1.5);
}

TEST(TheoraOggDecoderTest, HoldsLittleWhereverTheSoundPagesLie)
{
    // Sound pages of two minutes: the whole track comes after the pictures.
    constexpr int frames = 2400;
    TestVideoSpec spec = secondPagesClip(frames);
    spec.frames.clear();
    for (int i = 0; i < frames; ++i)
        spec.frames.push_back(std::array{yuvRed, yuvGreen, yuvBlue}[i % 3]);
    spec.soundPageSeconds = 120.0;
    const std::string clip = encodeTestVideo(spec);
    constexpr std::size_t bound = 4096;
    // Each stream is read from its own place: at most a block read and the
    // page it completes wait, whatever the bound.
    constexpr std::size_t slack = 4096 + 65536;
    // Runs once with the small bound and once with the decoder's default.
    for (const std::size_t maxReadAhead : {bound, TheoraOggDecoder::defaultMaxReadAheadBytes}) {
        MemoryDataSource source(clip);
        TheoraOggDecoder decoder(&source);
        decoder.setAudioDecoding(true);
        decoder.setMaxReadAheadBytes(maxReadAhead);
        std::string error;
        ASSERT_TRUE(decoder.open(error)) << error;
        std::vector<TheoraAudioPacket> audio;
        int pictures = 0;
        int number = 0;
        std::size_t mostHeld = 0;
        // decodePicture appends each picture's sound to audio, and mostHeld keeps the peak of
        // getHeldBytes seen after any picture.
        while (decoder.decodePicture(number, audio)) {
            ++pictures;
            mostHeld = std::max(mostHeld, decoder.getHeldBytes());
        }
        std::size_t samples = 0;
        for (const TheoraAudioPacket& packet : audio)
            samples += packet.samples.size();
        SCOPED_TRACE("read-ahead bound " + std::to_string(maxReadAhead));
        std::cout << "read-ahead bound " << maxReadAhead << ": at most " << mostHeld << " bytes held\n";
        EXPECT_EQ(pictures, frames);
        // 40 s times 44100 times 2 gives 3528000 floats, accepted within 44100 floats, half a
        // second of stereo.
        EXPECT_NEAR(static_cast<double>(samples), frames / 60.0 * 44100 * 2, 44100.0);
        EXPECT_LE(mostHeld, bound + slack);
    }
}

TEST(TheoraOggDecoderTest, SoundLeadsTheFirstPictureByASecondAndAHalfAfterARewindAsBefore)
{
    MemoryDataSource source(encodeTestVideo(secondPagesClip(360)));
    TheoraOggDecoder decoder(&source);
    decoder.setAudioDecoding(true);
    std::string error;
    ASSERT_TRUE(decoder.open(error)) << error;
    // Seconds of sound decoded with the first picture.
    auto leadOfFirstPicture = [&] {
        std::vector<TheoraAudioPacket> audio;
        // number starts at -1, so checking that decodePicture sets it to 0 is meaningful.
        int number = -1;
        EXPECT_TRUE(decoder.decodePicture(number, audio));
        EXPECT_EQ(number, 0);
        std::size_t samples = 0;
        for (const TheoraAudioPacket& packet : audio)
            samples += packet.samples.size();
        return static_cast<double>(samples) / (2 * 44100);
    };
    for (const char* when : {"at the start", "after a rewind"}) {
        SCOPED_TRACE(when);
        const double lead = leadOfFirstPicture();
        std::cout << "sound decoded with the first picture " << when << ": " << lead << " s\n";
        // The page that reaches the lead is read whole.
        EXPECT_GE(lead, 1.0 / 60 + 1.5);
        EXPECT_LT(lead, 1.0 / 60 + 1.5 + 1.1);
        // After the rewind, the second pass decodes the first picture again.
        decoder.rewind();
    }
}

TEST(TheoraOggDecoderTest, ThreeChannelsAreMixedDownSoTheRightOneIsHeardOnTheRightOnly)
{
    // Vorbis orders three channels left, centre, right: the tone is on the right.
    MemoryDataSource source(encodeTestVideo(
        {.frames = repeated(10, yuvGreen), .channels = 3, .rate = 44100, .toneChannel = 2}));
    TheoraOggDecoder decoder(&source);
    decoder.setAudioDecoding(true);
    std::string error;
    ASSERT_TRUE(decoder.open(error)) << error;
    // Three source channels come out as two.
    ASSERT_EQ(decoder.getAudioChannels(), 2);
    std::vector<TheoraAudioPacket> audio;
    int number = 0;
    while (decoder.decodePicture(number, audio)) {
    }
    float left = 0.0f;
    float right = 0.0f;
    for (const TheoraAudioPacket& packet : audio) {
        // Stereo pairs: the even index is left and the odd index is right.
        for (std::size_t i = 0; i + 1 < packet.samples.size(); i += 2) {
            left = std::max(left, std::abs(packet.samples[i]));
            right = std::max(right, std::abs(packet.samples[i + 1]));
        }
    }
    std::cout << "peaks of the tone on the right channel: " << left << " left, " << right << " right\n";
    EXPECT_LT(left, 0.02f);
    EXPECT_GT(right, 0.2f);
}

// An audio interface that reports the sound heard as the test sets it.
class HeardAudio : public TheoraAudioInterface {
public:
    using TheoraAudioInterface::TheoraAudioInterface;
    void queueSamples(float*, int) override {}
    void close() override {}
    // Reports heard and returns playing, both of which the test sets directly.
    bool getHeardTime(float& seconds) override
    {
        seconds = heard;
        return playing;
    }
    bool playing = false;
    float heard = 0.0f;
};

class HeardAudioFactory : public TheoraAudioInterfaceFactory {
public:
    TheoraAudioInterface* createAudioInterface(TheoraVideoClip* clip, int channels, int frequency) override
    {
        // Keeps the last interface created; each case opens a new clip, so this points at the
        // current clip's interface.
        return audio = new HeardAudio(clip, channels, frequency);
    }
    HeardAudio* audio = nullptr;
};

// The timer keeps to the sound being heard: it waits for a sound that lags,
// skips ahead to one that leads and runs on its own while none plays; a
// looping clip keeps its own time.
class TheoraHeardTimeTest : public TheoraPlayerTest {
protected:
    void SetUp() override
    {
        TheoraPlayerTest::SetUp();
        // Replaces the recording factory installed by the base SetUp.
        manager.setAudioInterfaceFactory(&heardFactory);
    }
    HeardAudioFactory heardFactory;
};

TEST_F(TheoraHeardTimeTest, TimerKeepsToTheSoundBeingHeard)
{
    struct {
        bool loop;
        bool playing;
        float heard;
        float expected;
    } cases[] = {
        {false, false, 0.0f, 0.6f}, {false, true, 0.5f, 0.54f}, {false, true, 0.1f, 0.5f},
        {false, true, 0.8f, 0.76f}, {false, true, 0.58f, 0.6f}, {true, true, 0.1f, 0.6f},
    };
    for (const auto& c : cases) {
        // Twenty pictures at 10 fps last 2 s, and the mono tone makes the clip ask for an audio
        // interface.
        TheoraVideoClip* clip = open({.frames = repeated(20, yuvGreen), .channels = 1}, TH_BGRX);
        ASSERT_NE(clip, nullptr);
        clip->setAutoRestart(c.loop);
        clip->update(0.5f);
        heardFactory.audio->playing = c.playing;
        heardFactory.audio->heard = c.heard;
        clip->update(0.1f);
        EXPECT_NEAR(clip->getTime(), c.expected, 1e-5f) << c.loop << c.playing << c.heard;
        manager.destroyVideoClip(clip);
    }
}

TEST_F(TheoraPlayerTest, ClipWithSoundButNoFactoryIsSilent)
{
    // Without a factory no interface is made, but the pictures must still play.
    manager.setAudioInterfaceFactory(nullptr);
    TheoraVideoClip* clip = open({.frames = repeated(2, yuvGreen), .channels = 1}, TH_BGRX);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getAudioInterface(), nullptr);
    EXPECT_EQ(play(clip, 2).size(), 2u);
}

TEST_F(TheoraPlayerTest, StreamsWithoutTheoraVideoAreRefusedWithALogLine)
{
    // The inputs are an empty stream, 5000 bytes that are not Ogg, and a real clip cut to its
    // first 60 bytes.
    for (const std::string& bytes : {std::string(), std::string(5000, 'x'), encodeTestVideo({.frames = repeated(2, yuvRed)}).substr(0, 60)}) {
        MemoryDataSource source(bytes);
        logLines.clear();
        EXPECT_EQ(manager.createVideoClip(&source, TH_BGRX), nullptr);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_TRUE(logLines[0].starts_with("Video memory cannot be played: ")) << logLines[0];
    }
}

TEST_F(TheoraPlayerTest, ClipsAreDestroyedWhileWorkersDecodeThem)
{
    // Four rounds of four looping clips share the fixture's 3 workers. After ten 0.04 s updates,
    // each clip is destroyed while workers may still be decoding it. The 16 closes are one per
    // clip.
    TestVideoSpec spec{.width = 64, .height = 64, .fps = 25, .frames = repeated(60, yuvBlue), .channels = 2};
    for (int round = 0; round < 4; ++round) {
        std::vector<TheoraVideoClip*> clips;
        for (int i = 0; i < 4; ++i) {
            clips.push_back(open(spec, i % 2 ? TH_BGRX : TH_XYUV, 3));
            ASSERT_NE(clips.back(), nullptr);
            clips.back()->setAutoRestart(true);
        }
        for (int frame = 0; frame < 10; ++frame) {
            manager.update(0.04f);
            for (TheoraVideoClip* clip : clips) {
                if (clip->getNextFrame())
                    clip->popFrame();
            }
        }
        for (TheoraVideoClip* clip : clips)
            manager.destroyVideoClip(clip);
    }
    EXPECT_EQ(factory.closes, 16);
}

// A source whose reads fail for want of memory once it is armed.
class NoMemorySource : public MemoryDataSource {
public:
    using MemoryDataSource::MemoryDataSource;

    int read(void* destination, int n) override
    {
        // Before the source is armed, reads pass through, so the headers read while creating the
        // clip succeed; afterwards a worker's read throws bad_alloc.
        if (armed)
            throw std::bad_alloc();
        return MemoryDataSource::read(destination, n);
    }

    std::atomic<bool> armed{false};
};

// A looping clip whose decoding runs out of memory (here when a worker reads
// the stream past the headers) ends where it is, with a line; the workers
// decode on.
TEST_F(TheoraPlayerTest, ClipWhoseDecodingRunsOutOfMemoryEndsWithALine)
{
    NoMemorySource source(encodeTestVideo({.frames = threeColours}));
    TheoraVideoClip* clip = manager.createVideoClip(&source, TH_BGRX, 4);
    ASSERT_NE(clip, nullptr);
    // Armed only after the clip exists, so the failure lands in a worker and not in
    // createVideoClip.
    source.armed = true;
    clip->setAutoRestart(true);
    for (int i = 0; i < 5000 && !clip->isEndOfStream(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(clip->isEndOfStream());
    // Exactly one line, even though the clip is set to loop.
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "Video memory ends here: not enough memory to decode it"),
              1);

    // A second clip still plays, so the workers survived the failure.
    TheoraVideoClip* next = open({.frames = threeColours}, TH_BGRX);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(play(next, 3).size(), 3u);
}

// A source whose reads wait while its gate is closed; it counts them.
class GatedSource : public MemoryDataSource {
public:
    using MemoryDataSource::MemoryDataSource;

    int read(void* destination, int n) override
    {
        {
            // Each read counts itself and wakes the waiters, then blocks until the gate is open.
            // waiting stays raised while it blocks, so waitForABlockedRead can see a thread stuck
            // there.
            std::unique_lock lock(mutex);
            ++reads;
            ++waiting;
            changed.notify_all();
            changed.wait(lock, [&] { return open; });
            --waiting;
        }
        return MemoryDataSource::read(destination, n);
    }
    void setOpen(bool value)
    {
        const std::lock_guard lock(mutex);
        open = value;
        changed.notify_all();
    }
    void waitForABlockedRead()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting > 0; });
    }
    int readCount()
    {
        const std::lock_guard lock(mutex);
        return reads;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    int reads = 0;
    int waiting = 0;
};

// Whether the thread sleeps, at two looks 5 ms apart: blocked in a wait
// rather than passing through a lock.
bool sleepsSteadily(pid_t thread)
{
    const auto sleeps = [thread] {
        // The state letter follows the closing parenthesis of the command name. That parenthesis
        // is searched from the end because the name itself may contain one.
        std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t end = line.rfind(')');
        return end != std::string::npos && line.compare(end, 3, ") S") == 0;
    };
    if (!sleeps())
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return sleeps();
}

// A looping clip of one picture with room for thousands more keeps a worker
// busy for good; destroying it waits only for the picture in hand.
TEST_F(TheoraPlayerTest, ClipBeingDestroyedIsNotTakenUpAgain)
{
    GatedSource source(encodeTestVideo({.width = 16, .height = 16, .frames = repeated(1, yuvRed)}));
    // One looping picture with room for 20000 precached pictures keeps a worker decoding; closing
    // the gate then stalls it inside a read.
    TheoraVideoClip* clip = manager.createVideoClip(&source, TH_BGRX, 20000);
    ASSERT_NE(clip, nullptr);
    source.setOpen(false);
    clip->setAutoRestart(true);
    source.waitForABlockedRead();
    std::atomic<pid_t> destroyerId = 0;
    std::thread destroyer([&] {
        // gettid gives the kernel thread id that /proc/self/task is indexed by.
        destroyerId = gettid();
        manager.destroyVideoClip(clip);
    });
    // The gate opens once the destroyer waits for the worker, however long a
    // busy machine takes to run it that far.
    while (destroyerId == 0 || !sleepsSteadily(destroyerId))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int readsBefore = source.readCount();
    source.setOpen(true);
    destroyer.join();
    // Once the gate opens, the worker may finish the picture in hand. Fewer than 50 further reads
    // show that the clip was not taken up again.
    EXPECT_LT(source.readCount() - readsBefore, 50);
}

// Damaged clips whose lost sync once corrupted the heap play to their end,
// sound included.
class TheoraDamagedClipTest : public TheoraPlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TheoraDamagedClipTest, PlaysToItsEnd)
{
    sources.push_back(std::make_unique<MemoryDataSource>(readBytes(std::string(VOREL_BAD_INPUTS "/") + GetParam())));
    TheoraVideoClip* clip = manager.createVideoClip(sources.back().get(), TH_BGRX, 4);
    ASSERT_NE(clip, nullptr);
    // Up to 20000 steps of one picture's time each, stopping once the stream has ended and no
    // ready picture remains.
    for (int i = 0; i < 20000 && !(clip->isEndOfStream() && !clip->getFirstReadyFrame()); ++i) {
        manager.update(1.0f / clip->getFps());
        if (clip->getNextFrame())
            clip->popFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_TRUE(clip->isEndOfStream());
}

INSTANTIATE_TEST_SUITE_P(BadInputs, TheoraDamagedClipTest,
                         ::testing::Values("theora-lost-sync-minimal.ogv", "intro-one-bit-flipped.ogv"),
                         [](const auto& info) { return info.index == 0 ? "LostSync" : "OneBitFlipped"; });

// The clip with its coded frame the given number of 16-pixel blocks high: the
// identification header on the first page rewritten, and the page's checksum.
std::string withFrameHeight(std::string clip, int blocks)
{
    // After the 7-byte marker come three version bytes and the frame width in blocks, so bytes 5
    // and 6 hold the height in blocks, big-endian. For example, 3 blocks means 48 rows.
    const std::size_t header = clip.find("\x80theora") + 7;
    clip[header + 5] = static_cast<char>(blocks >> 8);
    clip[header + 6] = static_cast<char>(blocks);
    // The edit changes the first page's bytes, so its checksum must be set anew for the page to be
    // accepted.
    vorel::test::resealFirstPage(clip);
    return clip;
}

TEST_F(TheoraPlayerTest, PicturesLargerThanTheLimitAreRefused)
{
    // The cases show the following. A 40x32 picture fits. Pictures 48 wide or 48 tall are refused,
    // as is the 16384x16384 file. A 40x32 picture whose coded frame claims 3 blocks of height is
    // refused on the frame size, 48x48, since a width of 40 pads to 48.
    manager.setMaxPictureSize(40, 32);
    struct {
        std::string bytes;
        const char* logged;
    } cases[] = {
        {encodeTestVideo({.width = 40, .height = 32, .frames = repeated(1, yuvRed)}), "Video memory: 40x32, 1 frames"},
        {encodeTestVideo({.width = 48, .height = 32, .frames = repeated(1, yuvRed)}),
         "Video memory cannot be played: the Theora picture 48x32 is larger than 40x32"},
        {encodeTestVideo({.width = 40, .height = 48, .frames = repeated(1, yuvRed)}),
         "Video memory cannot be played: the Theora picture 40x48 is larger than 40x32"},
        {readBytes(VOREL_BAD_INPUTS "/intro-16384x16384.ogv"),
         "Video memory cannot be played: the Theora picture 16384x16384 is larger than 40x32"},
        {withFrameHeight(encodeTestVideo({.width = 40, .height = 32, .frames = repeated(1, yuvRed)}), 3),
         "Video memory cannot be played: the Theora frame 48x48 is larger than 40x32"},
    };
    for (const auto& c : cases) {
        sources.push_back(std::make_unique<MemoryDataSource>(c.bytes));
        logLines.clear();
        TheoraVideoClip* clip = manager.createVideoClip(sources.back().get(), TH_BGRX);
        // A clip must be created exactly when the expected line lacks "cannot".
        EXPECT_EQ(clip != nullptr, std::string(c.logged).find("cannot") == std::string::npos) << c.logged;
        EXPECT_EQ(logLines, std::vector<std::string>{c.logged});
    }
}

TEST_F(TheoraPlayerTest, ClipsWhosePrecachedPicturesPassTheByteLimitAreRefused)
{
    // Four pictures of 40x32 take 20480 bytes.
    const std::string bytes = encodeTestVideo({.width = 40, .height = 32, .frames = repeated(1, yuvRed)});
    // 20480 bytes is exactly enough and is accepted; one byte less is refused.
    for (const std::size_t limit : {std::size_t{20480}, std::size_t{20479}}) {
        manager.setMaxPrecacheBytes(limit);
        sources.push_back(std::make_unique<MemoryDataSource>(bytes));
        logLines.clear();
        TheoraVideoClip* clip = manager.createVideoClip(sources.back().get(), TH_BGRX, 4);
        EXPECT_EQ(clip != nullptr, limit == 20480);
        if (!clip) {
            EXPECT_EQ(logLines, std::vector<std::string>{"Video memory cannot be played: 4 precached pictures of "
                                                         "40x32 need 20480 bytes, more than 20479"});
        }
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Opens the clip under an address-space limit of 2.75 GB, where the decoder of
// a 16384x16384 picture (about 2.2 GB with the process) fits but one picture
// of 1 GB does not; 0 when it is refused with that reason.
int openWithTooLittleMemory(const std::string& bytes)
{
    // 2816 << 20 bytes is 2816 MiB. The hard limit is lowered too, so the process cannot raise it
    // back.
    const rlimit limit{2816ul << 20, 2816ul << 20};
    setrlimit(RLIMIT_AS, &limit);
    TheoraVideoManager manager(1);
    manager.setLogFunction([](const std::string& line) { logLines.push_back(line); });
    MemoryDataSource source(bytes);
    const bool refused = manager.createVideoClip(&source, TH_BGRX, 30) == nullptr;
    // Exits with 0 only when the clip was refused and that single line was logged.
    return refused && logLines == std::vector<std::string>{"Video memory cannot be played: 30 pictures of "
                                                           "16384x16384 cannot be allocated"}
        ? 0
        : 1;
}

// In a process of its own: the sanitizers reserve far more address space.
TEST(TheoraVideoManagerTest, ClipWhosePicturesCannotBeAllocatedIsRefused)
{
    // The death test runs the check in a child process, so only the child takes the address-space
    // limit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string bytes = readBytes(VOREL_BAD_INPUTS "/intro-16384x16384.ogv");
    EXPECT_EXIT(std::exit(openWithTooLittleMemory(bytes)), ::testing::ExitedWithCode(0), "");
}
#endif

TEST(TheoraVideoManagerTest, StopsItsWorkersWithClipsLeft)
{
    RecordingFactory factory;
    MemoryDataSource source(encodeTestVideo({.frames = repeated(30, yuvRed), .channels = 1}));
    {
        // The manager leaves scope with its clip still alive. The single close counted afterwards
        // shows that its shutdown closed the clip's audio.
        TheoraVideoManager manager(4);
        manager.setLogFunction([](const std::string&) {});
        manager.setAudioInterfaceFactory(&factory);
        EXPECT_EQ(manager.getWorkerCount(), 4);
        ASSERT_NE(manager.createVideoClip(&source, TH_BGRX, 2), nullptr);
        // Gives the workers a moment to begin decoding before the manager is destroyed.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(factory.closes, 1);
}

TEST(TheoraVideoManagerTest, WithoutAWorkerNoClipIsPlayed)
{
    std::unique_ptr<TheoraVideoManager> manager;
    {
        const NoThreadsCanStart refusal;
        // The manager is built while refusal is alive, and its worker count of 0 shows that none
        // of the four workers started.
        manager = std::make_unique<TheoraVideoManager>(4);
    }
    EXPECT_EQ(manager->getWorkerCount(), 0);
    logLines.clear();
    manager->setLogFunction([](const std::string& line) { logLines.push_back(line); });
    MemoryDataSource source(encodeTestVideo({.frames = repeated(3, yuvRed)}));
    EXPECT_EQ(manager->createVideoClip(&source, TH_BGRX), nullptr);
    // With no worker, creating a clip fails with this one line.
    EXPECT_EQ(logLines, std::vector<std::string>{"Video memory cannot be played: no decoding thread could be started"});
}

} // namespace
} // namespace vorel::test
