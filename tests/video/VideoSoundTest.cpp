// A video's sound on its way to the sound thread: the conversion of decoded
// samples into 16-bit chunks on the raw sound, and the factory that makes the
// raw sound with the real sound module (OpenAL's null driver).

#include "core/Core.h"
#include "core/DesktopTimer.h"
#include "render/DX9Factory.h"
#include "render/DesktopDX9TheoraAudioInterface.h"
#include "sound/DesktopOpenALSoundSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace vorel::test {
namespace {

// Queues samples into an audio interface with no clip, two channels and 44100 Hz that feeds a
// fresh stereo raw sound; counts gives each chunk's sample count in order. raw is declared before
// audio, so it outlives it.
class VideoSoundChunks : public ::testing::Test {
protected:
    VideoSoundChunks() { audio.rawSound = raw.get(); }

    void queue(std::vector<float> samples) { audio.queueSamples(samples.data(), static_cast<int>(samples.size())); }

    std::vector<std::size_t> counts()
    {
        std::vector<std::size_t> result;
        for (const RawSound::Chunk& chunk : raw->chunks)
            result.push_back(chunk.count);
        return result;
    }

    RCRef<RawSound> raw{new RawSound(44100, true)};
    DesktopDX9TheoraAudioInterface audio{nullptr, 2, 44100};
};

TEST_F(VideoSoundChunks, SamplesAreClampedScaledAndTruncated)
{
    // Samples are clamped to -1..1, scaled by 32767 and cut toward zero: 0.99999 gives 32766.67,
    // kept as 32766; 0.5 gives 16383; -2.0 gives -32767, never -32768.
    const std::vector<std::pair<float, std::int16_t>> cases{
        {1.5f, 32767}, {-2.0f, -32767}, {0.99999f, 32766}, {0.0f, 0}, {0.5f, 16383}, {-0.5f, -16383},
        {1.0f, 32767}, {-1.0f, -32767}};
    std::vector<float> samples;
    for (const auto& c : cases)
        samples.push_back(c.first);
    queue(samples);
    ASSERT_EQ(counts(), std::vector<std::size_t>{cases.size()});
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(raw->chunks[0].samples[i], cases[i].second) << "sample " << cases[i].first;
}

TEST_F(VideoSoundChunks, BatchesFillChunksOfUpTo65536AndContinueTheLastOne)
{
    // 70000 samples fill one chunk of 65536 and put 4464 in a second; the sample at 65536 opens
    // the second chunk, and -0.25 × 32767 = -8191.75 is kept as -8191.
    std::vector<float> batch(70000, 0.25f);
    batch[65536] = -0.25f;
    queue(batch);
    EXPECT_EQ(counts(), (std::vector<std::size_t>{65536, 4464}));
    EXPECT_EQ(raw->chunks[1].samples[0], -8191);
    // The next batch continues the second chunk: 100 more make 4564, the first of them at index
    // 4464.
    queue(std::vector<float>(100, 0.5f));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{65536, 4564}));
    EXPECT_EQ(raw->chunks[1].samples[4464], 16383);
    // A chunk one short of full is not continued.
    queue(std::vector<float>(65535 - 4564, 0.0f));
    // The 60971 zeros bring the second chunk to 65535; the single sample then opens a third chunk
    // instead of taking the last place.
    queue({0.5f});
    EXPECT_EQ(counts(), (std::vector<std::size_t>{65536, 65535, 1}));
}

TEST_F(VideoSoundChunks, ABatchThatEndsOnAFullChunkAppendsAnEmptyOne)
{
    // An exactly full batch leaves an empty chunk behind it, which the next sample goes into.
    queue(std::vector<float>(65536, 0.1f));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{65536, 0}));
    queue({0.1f});
    EXPECT_EQ(counts(), (std::vector<std::size_t>{65536, 1}));
}

TEST_F(VideoSoundChunks, AfterCloseSamplesAreDropped)
{
    // After close the raw sound is marked closed and later samples never reach it; the one chunk
    // keeps its one sample.
    queue({0.1f});
    audio.close();
    EXPECT_TRUE(raw->closed);
    queue({0.2f, 0.3f});
    EXPECT_EQ(counts(), std::vector<std::size_t>{1});
}

TEST(VideoSoundWithoutRawSound, DropsEverySample)
{
    // With no raw sound, queueing and closing do nothing, and the interface stays without one.
    DesktopDX9TheoraAudioInterface audio(nullptr, 1, 22050);
    std::vector<float> samples(10, 0.5f);
    audio.queueSamples(samples.data(), 10);
    audio.close();
    EXPECT_FALSE(audio.rawSound);
}

// Chooses OpenAL's null driver through the environment, swaps the global core for one with a
// started timer, and puts the globals back afterwards.
class VideoSoundFactory : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        previousCore = core;
        core = &engine;
        ASSERT_TRUE(timer.start());
    }
    void TearDown() override
    {
        soundSystem = nullptr;
        core = previousCore;
    }

    DesktopTimer timer;
    Core engine{&timer};
    Core* previousCore = nullptr;
    DX9Factory factory;
};

TEST_F(VideoSoundFactory, MakesARawSoundTheSoundModulePlays)
{
    DesktopOpenALSoundSystem module;
    ASSERT_TRUE(module.init());
    soundSystem = &module;
    std::unique_ptr<TheoraAudioInterface> stereo(factory.createAudioInterface(nullptr, 2, 44100));
    std::unique_ptr<TheoraAudioInterface> mono(factory.createAudioInterface(nullptr, 1, 22050));
    // A stereo 44100 Hz interface and a mono 22050 Hz interface each get a raw sound with their
    // own rate and channel layout.
    for (auto [audio, rate, isStereo] : {std::tuple{stereo.get(), 44100, true}, std::tuple{mono.get(), 22050, false}}) {
        EXPECT_EQ(audio->getFrequency(), rate);
        EXPECT_EQ(audio->getChannelCount(), isStereo ? 2 : 1);
        RawSound* raw = static_cast<DesktopDX9TheoraAudioInterface*>(audio)->rawSound.get();
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->rate, rate);
        EXPECT_EQ(raw->stereo, isStereo);
        // The interface's reference and the module's.
        EXPECT_GE(raw->getRefCount(), 2);
    }
    // Both interfaces are closed before the module shuts down.
    stereo->close();
    mono->close();
    module.shutdown();
}

TEST_F(VideoSoundFactory, WithoutASoundSystemTheInterfaceHasNoRawSound)
{
    // With no sound module set, the factory still makes an interface, but one with no raw sound.
    std::unique_ptr<TheoraAudioInterface> audio(factory.createAudioInterface(nullptr, 2, 44100));
    EXPECT_FALSE(static_cast<DesktopDX9TheoraAudioInterface*>(audio.get())->rawSound);
}

} // namespace
} // namespace vorel::test
