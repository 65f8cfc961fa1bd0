/*
 * Tests the tick of DesktopOpenALSoundSystem on OpenAL's null device. Each tick takes new sound
 * and music requests, updates and drops streams, cross-fades music, ramps the dim level, feeds raw
 * video sound into a source, and applies pending reverb values once. The SoundFixture opens the
 * device and ticks on the test's own thread, so each test drives time by calling tick, at about 50
 * ticks per second of fade. Requests made before a device opens get nothing, except reverb values,
 * which are applied when the device opens. Raw sounds that find no source keep only their newest
 * chunks until one frees.
 */
#include "sound/DesktopOpenALSoundSystem.h"

#include <efx.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/sound/SoundFixture.h"

namespace vorel {
namespace {

// The comma expression picks the null driver at static initialisation, before any device opens.
const bool nullDriver = (test::useOpenALDriver("null"), true);

using test::sourceGain;
using test::sourceInt;

// EFX reads back through the getter, which the module does not use.
float effectValue(ALuint effect, ALenum parameter)
{
    // alGetEffectf is an EFX extension function, so it is looked up through alGetProcAddress.
    auto getEffectf = reinterpret_cast<LPALGETEFFECTF>(alGetProcAddress("alGetEffectf"));
    ALfloat value = -1.0f;
    getEffectf(effect, parameter, &value);
    return value;
}

TEST(SoundSystemWithoutDevice, HasNoAudioBeforeTheThreadAnswers)
{
    DesktopOpenALSoundSystem module;
    // No device is open, so requests are refused at once rather than queued.
    EXPECT_EQ(module.playSound("tone", 1.0f, false, true), nullptr);
    module.playMusic("long", 1.0f, 1.0f, true);
    EXPECT_TRUE(module.musicRequests.empty());
    EXPECT_EQ(module.addRawSound(22050, 1), nullptr);
    EXPECT_TRUE(module.newRawSounds.empty());

    // Without EFX a reverb change is taken and nothing is created.
    module.setReverbGain(0.5f);
    module.applyReverb();
    // applyReverb clears the pending flag even without EFX, and it creates no effect or slot.
    EXPECT_FALSE(module.reverbChanged);
    EXPECT_EQ(module.effect, 0u);
    EXPECT_EQ(module.effectSlot, 0u);
}

TEST(SoundSystemWithoutDevice, ReverbSetBeforeTheDeviceOpensIsApplied)
{
    test::SharedLog log;
    DesktopOpenALSoundSystem module;
    module.setReverbDecayTime(5.0f);
    module.setReverbLateReverbGain(3.0f);
    ASSERT_TRUE(module.openDevice());
    ASSERT_TRUE(module.efxAvailable);
    EXPECT_FLOAT_EQ(effectValue(module.effect, AL_REVERB_DECAY_TIME), 5.0f);
    EXPECT_FLOAT_EQ(effectValue(module.effect, AL_REVERB_LATE_REVERB_GAIN), 3.0f);
    // Values not set keep their defaults; 0.32 is the reverb gain's default.
    EXPECT_FLOAT_EQ(effectValue(module.effect, AL_REVERB_GAIN), 0.32f);
    EXPECT_FALSE(module.reverbChanged);
    module.closeDevice();
}

class SoundSystemTickTest : public test::SoundFixture {
protected:
    // Music playing steadily at its volume (without a fade it is silent for its first tick).
    ogg_stream& steadyMusic(const std::string& name, float volume = 1.0f)
    {
        // A fade time of 0 and two ticks: the first tick starts the stream and the second sends
        // its gain.
        module.playMusic(name, 0.0f, volume, true);
        module.tick();
        module.tick();
        ogg_stream& music = *module.musicStreams.back();
        EXPECT_EQ(music.name, name);
        EXPECT_EQ(music.state, StreamState::Playing);
        EXPECT_FLOAT_EQ(music.lastGain, volume);
        return music;
    }
};

TEST_F(SoundSystemTickTest, DecodingErrorEndsOnlyThatStream)
{
    // Two looping sounds and one music track are started, and then the decoders of one sound and
    // of the music are broken.
    RCRef<ISound> failing = module.playSound("long", 1.0f, true, true);
    RCRef<ISound> other = module.playSound("long", 1.0f, true, true);
    module.playMusic("long", 0.0f, 1.0f, true);
    module.tick();
    ASSERT_EQ(module.soundStreams.size(), 2u);
    RCRef<ogg_stream> music = module.musicStreams[0];
    // A decoder that is no longer open fails when its first buffer is refilled.
    ov_clear(&module.soundStreams[0]->oggFile);
    ov_clear(&music->oggFile);
    ASSERT_TRUE(test::eventually([&] {
        module.tick();
        return failing->get_finished() && module.musicStreams.empty();
    }));
    EXPECT_TRUE(music->get_finished());
    // Each failing stream logs one line: two in total.
    EXPECT_EQ(log.count("Error decoding Ogg/Vorbis file long.ogg: Unknown Ogg error."), 2);
    EXPECT_FALSE(other->get_finished());
    ASSERT_EQ(module.soundStreams.size(), 1u);
    // The unaffected sound keeps playing.
    EXPECT_TRUE(module.soundStreams[0]->isPlaying());

    RCRef<ISound> later = module.playSound("tone", 1.0f, false, true);
    module.tick();
    // The module keeps starting new sounds after streams have failed.
    EXPECT_TRUE(static_cast<ogg_stream&>(*later).isPlaying());
}

TEST_F(SoundSystemTickTest, LoopThatPlayedAndCannotRewindPlaysOnceWithALine)
{
    RCRef<ISound> sound = module.playSound("rewindfails", 1.0f, true, true);
    module.playMusic("rewindfails", 0.0f, 1.0f, true);
    // The whole entry fits the buffers, so the rewind fails as it starts.
    module.tick();
    // One line each for the sound and the music; both still play the pass they decoded.
    EXPECT_EQ(log.count("Error decoding Ogg/Vorbis file rewindfails.ogg: Unknown Ogg error."), 2);
    ASSERT_EQ(module.musicStreams.size(), 1u);
    EXPECT_TRUE(module.musicStreams[0]->isPlaying());
    EXPECT_TRUE(static_cast<ogg_stream&>(*sound).isPlaying());
    EXPECT_FALSE(sound->get_finished());
}

TEST_F(SoundSystemTickTest, DamagedSoundsAndMusicFinishWithOneLineEach)
{
    RCRef<ISound> once = module.playSound("firstdamaged", 1.0f, false, true);
    RCRef<ISound> looping = module.playSound("badseek", 1.0f, true, true);
    RCRef<ISound> empty = module.playSound("empty", 1.0f, false, true);
    module.playMusic("badseek", 0.0f, 1.0f, true);
    ASSERT_TRUE(test::eventually([&] {
        module.tick();
        return once->get_finished() && looping->get_finished() && empty->get_finished() &&
            module.musicStreams.empty();
    }));
    EXPECT_EQ(log.count("Error decoding Ogg/Vorbis file firstdamaged.ogg: Damaged or cut data."), 1);
    // badseek logs twice because it is both a sound and the music; empty logs nothing, so three
    // lines in all.
    EXPECT_EQ(log.count("Error decoding Ogg/Vorbis file badseek.ogg: Damaged or cut data."), 2);
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(SoundSystemTickTest, CallerHoldsTheSoundBeforeTheThreadCanDropIt)
{
    RCRef<ISound> sound = module.playSound("empty", 1.0f, false, true);
    // Two references: the caller's and the module's list.
    EXPECT_EQ(sound->getRefCount(), 2);
    ASSERT_LE(ticksUntil([&] { return module.soundStreams.empty(); }), 2);
    EXPECT_TRUE(sound->get_finished());
    // Once the finished stream is dropped from the list, only the caller's reference remains.
    EXPECT_EQ(sound->getRefCount(), 1);
}

int openFileCount()
{
    // Each entry of /proc/self/fd is an open descriptor of this process.
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                          std::filesystem::directory_iterator()));
}

TEST_F(SoundSystemTickTest, MoreSoundsThanSourcesAllFinishAfterStop)
{
    const int files = openFileCount();
    std::vector<RCRef<ISound>> sounds;
    for (int i = 0; i < 300; ++i)
        sounds.push_back(module.playSound("long", 1.0f, true, i % 2 == 0));
    module.tick();
    const int withoutSource = log.count("No OpenAL source left for long.ogg.");
    EXPECT_GT(withoutSource, 0);
    EXPECT_LT(withoutSource, 300);
    // Only the sounds that got a source keep their entry file open; those logged without a source
    // hold no descriptor.
    EXPECT_EQ(openFileCount(), files + 300 - withoutSource);
    for (RCRef<ISound>& sound : sounds)
        sound->stop();
    // Those without a source linger, then report finished like any sound that failed to open.
    EXPECT_LE(ticksUntil([&] { return module.soundStreams.empty(); }), 76);
    for (RCRef<ISound>& sound : sounds)
        EXPECT_TRUE(sound->get_finished());
    // Every entry file is closed once all the sounds have finished.
    EXPECT_EQ(openFileCount(), files);
}

TEST_F(SoundSystemTickTest, TicksAreIdleOnlyWithNothingToPlay)
{
    EXPECT_TRUE(module.tick());
    RCRef<ISound> sound = module.playSound("tone", 1.0f, false, true);
    ASSERT_TRUE(sound);
    // tick returns true only when it had nothing to play; the new sound has moved from newSounds
    // into soundStreams.
    EXPECT_FALSE(module.tick());
    EXPECT_EQ(module.soundStreams.size(), 1u);
    EXPECT_TRUE(module.newSounds.empty());
}

TEST_F(SoundSystemTickTest, MissingSoundReportsFinishedAfterLingering)
{
    RCRef<ISound> sound = module.playSound("missing", 1.0f, false, true);
    const int ticks = ticksUntil([&] { return sound->get_finished(); });
    // A sound that fails to open lingers about 75 ticks before it reports finished.
    EXPECT_GE(ticks, 75);
    EXPECT_LE(ticks, 76);
    EXPECT_TRUE(module.soundStreams.empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Could not open missing"});
}

TEST_F(SoundSystemTickTest, StoppedSoundsAreAllRemovedInTheirTick)
{
    std::vector<RCRef<ISound>> sounds;
    for (int i = 0; i < 5; ++i)
        sounds.emplace_back(module.playSound("long", 1.0f, true, i % 2 == 0));
    module.tick();
    ASSERT_EQ(module.soundStreams.size(), 5u);
    for (int i : {0, 2, 3})
        sounds[i]->stop();
    module.tick();
    ASSERT_EQ(module.soundStreams.size(), 2u);
    // Removal keeps the surviving streams in their original order.
    EXPECT_EQ(module.soundStreams[0].get(), sounds[1].get());
    EXPECT_EQ(module.soundStreams[1].get(), sounds[4].get());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sounds[i]->get_finished(), i == 0 || i == 2 || i == 3) << i;
    EXPECT_TRUE(module.soundStreams[0]->isPlaying());
}

TEST_F(SoundSystemTickTest, SoundGainIsTheAudioVolume)
{
    RCRef<ISound> sound = module.playSound("long", 0.5f, true, true);
    module.setAudioVolume(0.6f);
    module.tick();
    // The source gain is the sound's 0.5 times the audio volume 0.6.
    EXPECT_FLOAT_EQ(sourceGain(module.soundStreams[0]->source), 0.3f);
}

TEST_F(SoundSystemTickTest, NewMusicCrossFadesWithTheOld)
{
    RCRef<ogg_stream> old = &steadyMusic("long");
    module.playMusic("tone", 0.5f, 0.8f, true);
    module.tick();
    ASSERT_EQ(module.musicStreams.size(), 2u);
    EXPECT_EQ(old->state, StreamState::FadeOut);
    ogg_stream& fresh = *module.musicStreams[1];
    EXPECT_EQ(fresh.state, StreamState::FadeIn);
    // The incoming track is created with acoustics off.
    EXPECT_FALSE(fresh.acoustics);

    const int ticks = ticksUntil([&] { return module.musicStreams.size() == 1; });
    // A 0.5-second cross-fade removes the old track after about 25 ticks.
    EXPECT_NEAR(ticks, 25, 1);
    EXPECT_TRUE(old->get_finished());
    EXPECT_EQ(module.musicStreams[0]->name, "tone");
    module.tick();
    EXPECT_EQ(fresh.state, StreamState::Playing);
    // Once the fade in completes, the new track plays at its volume of 0.8.
    EXPECT_NEAR(fresh.lastGain, 0.8f, 0.006f);
}

TEST_F(SoundSystemTickTest, SameMusicChangesVolumeWithoutRestarting)
{
    ogg_stream& music = steadyMusic("long");
    const ALuint source = music.source;
    // Requesting the track already playing reuses the same stream and source. The stream keeps
    // loop true even though this request passes false.
    module.playMusic("long", 1.0f, 0.4f, false);
    module.tick();
    ASSERT_EQ(module.musicStreams.size(), 1u);
    EXPECT_EQ(module.musicStreams[0].get(), &music);
    EXPECT_EQ(music.source, source);
    EXPECT_EQ(music.state, StreamState::VolumeChange);
    EXPECT_TRUE(music.loop);
    // A 1-second change to 0.4 takes about 50 ticks.
    EXPECT_NEAR(ticksUntil([&] { return music.state == StreamState::Playing; }), 50, 1);
    EXPECT_NEAR(sourceGain(source), 0.4f, 0.006f);
}

TEST_F(SoundSystemTickTest, MusicAskedForAgainWhileFadingOutReturnsAndTheOtherFadesOut)
{
    RCRef<ogg_stream> first = &steadyMusic("long");
    module.playMusic("tone", 2.0f, 1.0f, true);
    // Both are at half their volume.
    for (int tick = 0; tick < 51; ++tick)
        module.tick();
    RCRef<ogg_stream> second = module.musicStreams[1];
    module.playMusic("long", 2.0f, 1.0f, true);
    module.tick();
    ASSERT_EQ(module.musicStreams.size(), 2u);
    // The returning track moves from its current level to full volume by a volume change, while
    // the other starts a 2-second fade out.
    EXPECT_EQ(first->state, StreamState::VolumeChange);
    EXPECT_EQ(second->state, StreamState::FadeOut);
    EXPECT_EQ(second->fadeOutTime, 2.0f);

    // The fade out covers the whole 2 seconds, about 100 ticks, even though it starts from half
    // volume.
    EXPECT_NEAR(ticksUntil([&] { return module.musicStreams.size() == 1; }), 99, 1);
    EXPECT_EQ(module.musicStreams[0], first);
    EXPECT_TRUE(second->get_finished());
    EXPECT_NEAR(first->lastGain, 1.0f, 0.006f);
}

TEST_F(SoundSystemTickTest, StopMusicDropsTheRequestsBeforeIt)
{
    module.playMusic("long", 0.0f, 1.0f, true);
    module.stopMusic(0.0f);
    // stopMusic discards the earlier request still in the queue, so the tick has nothing to do.
    EXPECT_TRUE(module.tick());
    EXPECT_TRUE(module.musicStreams.empty());

    module.playMusic("long", 0.0f, 1.0f, true);
    module.stopMusic(0.0f);
    module.playMusic("tone", 0.0f, 1.0f, true);
    module.tick();
    ASSERT_EQ(module.musicStreams.size(), 1u);
    // A request made after stopMusic is kept.
    EXPECT_EQ(module.musicStreams[0]->name, "tone");
}

class FadeTimeTest : public SoundSystemTickTest, public testing::WithParamInterface<float> {};

TEST_P(FadeTimeTest, ThatIsNotAFiniteNumberOfAtLeastZeroIsNone)
{
    module.playMusic("long", GetParam(), 1.0f, true);
    module.tick();
    ogg_stream& music = *module.musicStreams[0];
    // An odd fade time acts as none: the track plays at once and leaves at the next tick after
    // stopMusic.
    EXPECT_EQ(music.state, StreamState::Playing);
    module.tick();
    EXPECT_FLOAT_EQ(music.lastGain, 1.0f);
    module.stopMusic(GetParam());
    module.tick();
    EXPECT_TRUE(module.musicStreams.empty());
}

std::string fadeTimeName(const testing::TestParamInfo<float>& info)
{
    // The names follow the order of the values on the next line and must stay in step with it.
    const char* const names[] = {"NaN", "MinusOne", "Infinity", "MinusInfinity", "Zero"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Odd, FadeTimeTest, testing::Values(NAN, -1.0f, INFINITY, -INFINITY, 0.0f), fadeTimeName);

struct VolumeCase {
    const char* label;
    float given;
    float heard;
};

void PrintTo(const VolumeCase& volume, std::ostream* out)
{
    *out << volume.label;
}

class VolumeTest : public SoundSystemTickTest, public testing::WithParamInterface<VolumeCase> {
protected:
    // The gains of the last sound and the music.
    void expectHeard(float heard)
    {
        // The last sound started and the only music track must both carry the expected gain.
        EXPECT_FLOAT_EQ(sourceGain(module.soundStreams.back()->source), heard);
        ASSERT_EQ(module.musicStreams.size(), 1u);
        EXPECT_FLOAT_EQ(sourceGain(module.musicStreams[0]->source), heard);
    }
};

TEST_P(VolumeTest, ThatIsNotAFiniteNumberOfAtLeastZeroIsSilence)
{
    const VolumeCase& volume = GetParam();
    RCRef<ISound> sound = module.playSound("long", volume.given, true, true);
    // Volumes that are negative, NaN or infinite are heard as 0. Finite volumes of 0 or more pass
    // through, 2.0 included.
    module.playMusic("long", 0.0f, volume.given, true);
    module.tick();
    module.tick();
    {
        SCOPED_TRACE("the stream's volume");
        expectHeard(volume.heard);
    }

    RCRef<ISound> full = module.playSound("long", 1.0f, true, true);
    module.playMusic("long", 0.0f, 1.0f, true);
    // The same rule applies to the module-wide audio and music volumes.
    module.setAudioVolume(volume.given);
    module.setMusicVolume(volume.given);
    module.tick();
    {
        SCOPED_TRACE("the module's volumes");
        expectHeard(volume.heard);
    }

    // At full volumes a dim level is the music's gain.
    module.setAudioVolume(1.0f);
    module.setMusicVolume(1.0f);
    module.dimMusic(volume.given);
    // Ticks until the dim level reaches its target, at most 1000.
    ticksUntil([&] { return module.dimLevel == module.dimTarget; });
    EXPECT_FLOAT_EQ(sourceGain(module.musicStreams[0]->source), volume.heard);
}

INSTANTIATE_TEST_SUITE_P(Volumes, VolumeTest,
                         testing::Values(VolumeCase{"MinusHalf", -0.5f, 0.0f}, VolumeCase{"MinusOne", -1.0f, 0.0f},
                                         VolumeCase{"NaN", NAN, 0.0f}, VolumeCase{"Infinity", INFINITY, 0.0f},
                                         VolumeCase{"Half", 0.5f, 0.5f}, VolumeCase{"Quarter", 0.25f, 0.25f},
                                         VolumeCase{"Double", 2.0f, 2.0f}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.label); });

TEST_F(SoundSystemTickTest, StopMusicWithoutFadeRemovesItAtTheNextTick)
{
    RCRef<ogg_stream> music = &steadyMusic("long");
    module.stopMusic(0.0f);
    module.tick();
    EXPECT_TRUE(module.musicStreams.empty());
    EXPECT_TRUE(music->get_finished());
    EXPECT_TRUE(module.tick());
}

TEST_F(SoundSystemTickTest, FailedMusicRequestIsDroppedWhileTheOldFadesOut)
{
    // steadyMusic("long") leaves the track playing steadily before the failing request comes in.
    ogg_stream& music = steadyMusic("long");
    module.playMusic("junk", 1.0f, 1.0f, true);
    module.tick();
    ASSERT_EQ(module.musicStreams.size(), 1u);
    EXPECT_EQ(module.musicStreams[0].get(), &music);
    // Only the failed request is dropped; the old track still fades out as if it were being
    // replaced.
    EXPECT_EQ(music.state, StreamState::FadeOut);
    EXPECT_EQ(log.count("Error opening Ogg/Vorbis file junk.ogg."), 1);
}

TEST_F(SoundSystemTickTest, DimmingRampsTheMusicGain)
{
    ogg_stream& music = steadyMusic("long");
    module.setMusicVolume(0.8f);
    module.dimMusic(0.5f);
    for (int tick = 0; tick < 6; ++tick)
        module.tick();
    // After six ticks the dim level has not yet reached 0.5; the seventh tick reaches it, and 0.8
    // × 0.5 = 0.4.
    EXPECT_GT(music.lastGain, 0.4f + 0.001f);
    module.tick();
    EXPECT_FLOAT_EQ(module.dimLevel, 0.5f);
    EXPECT_FLOAT_EQ(music.lastGain, 0.4f);

    module.dimMusic(1.0f);
    module.tick();
    // Rising back toward 1.0, the first tick takes the level from 0.5 to 0.5066, and about 72 more
    // ticks reach 1.0.
    EXPECT_FLOAT_EQ(module.dimLevel, 0.5066f);
    EXPECT_NEAR(ticksUntil([&] { return module.dimLevel == 1.0f; }), 72, 1);

    // Without audio volume dimming has no effect on the music.
    module.setAudioVolume(0.0f);
    module.dimMusic(0.0f);
    ticksUntil([&] { return module.dimLevel == 0.0f; });
    // With audio volume 0 the music keeps its music volume of 0.8 whatever the dim level.
    EXPECT_FLOAT_EQ(music.lastGain, 0.8f);
}

TEST_F(SoundSystemTickTest, CloseDeviceClosesEveryStreamAndRawSound)
{
    RCRef<ISound> sound = module.playSound("long", 1.0f, true, true);
    module.playMusic("long", 0.0f, 1.0f, true);
    RCRef<RawSound> raw = module.addRawSound(22050, 1);
    module.tick();
    {
        const std::lock_guard guard(raw->lock);
        // The pending chunk must be freed by closeDevice.
        raw->chunks.push_back({std::make_unique<std::int16_t[]>(100), 100});
    }
    RCRef<ogg_stream> music = module.musicStreams[0];
    module.closeDevice();
    EXPECT_TRUE(sound->get_finished());
    EXPECT_TRUE(music->get_finished());
    EXPECT_EQ(raw->source, 0u);
    EXPECT_TRUE(raw->chunks.empty());
    // Closing the device finishes every sound and music stream, deletes each raw sound's source,
    // drops its chunks and clears device.
    EXPECT_EQ(module.device, nullptr);
}

TEST_F(SoundSystemTickTest, ReverbStartsWithItsDefaults)
{
    ASSERT_TRUE(module.efxAvailable);
    EXPECT_NE(module.effect, 0u);
    EXPECT_NE(module.effectSlot, 0u);
    EXPECT_FALSE(module.reverbChanged);
    // The defaults follow AL_REVERB_DENSITY in the order of the EFX reverb parameters. The loop
    // reads them by offsetting that enum, so reverbValueCount and this order must match.
    const float defaults[] = {1.0f, 1.0f, 0.32f, 0.89f, 1.49f, 0.83f, 0.05f, 0.007f, 1.26f, 0.011f};
    for (int value = 0; value < DesktopOpenALSoundSystem::reverbValueCount; ++value)
        EXPECT_FLOAT_EQ(effectValue(module.effect, AL_REVERB_DENSITY + value), defaults[value]) << value;
}

TEST_F(SoundSystemTickTest, ReverbChangesApplyOnceAtTheNextTick)
{
    module.setReverbDecayTime(3.0f);
    module.setReverbDecayTime(5.0f);
    module.setReverbGain(0.5f);
    EXPECT_TRUE(module.reverbChanged);
    // The set values are only stored until the tick, so the effect still has the default decay
    // time of 1.49.
    EXPECT_FLOAT_EQ(effectValue(module.effect, AL_REVERB_DECAY_TIME), 1.49f);
    module.tick();
    EXPECT_FALSE(module.reverbChanged);
    // The tick applies only the last value set, 5.0, and clears reverbChanged.
    EXPECT_FLOAT_EQ(effectValue(module.effect, AL_REVERB_DECAY_TIME), 5.0f);
    EXPECT_FLOAT_EQ(effectValue(module.effect, AL_REVERB_GAIN), 0.5f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

struct ClampCase {
    const char* label;
    // A pointer to one of ISoundSystem's reverb setters, called on the module through the
    // interface.
    void (ISoundSystem::*setter)(float);
    DesktopOpenALSoundSystem::ReverbValue value;
    float given;
    float stored;
};

void PrintTo(const ClampCase& clamp, std::ostream* out)
{
    *out << clamp.label;
}

class ReverbClampTest : public testing::TestWithParam<ClampCase> {};

TEST_P(ReverbClampTest, SettersClampToTheEfxRanges)
{
    // No device is opened: the setters only clamp, store and mark the change.
    DesktopOpenALSoundSystem module;
    const ClampCase& clamp = GetParam();
    (module.*clamp.setter)(clamp.given);
    // Out-of-range values are clamped to the EFX limits, for example a decay time of 25 to 20 and
    // 0 to 0.1. NaN becomes the low bound, 0.1 for the late reverb delay.
    EXPECT_FLOAT_EQ(module.reverb[clamp.value], clamp.stored);
    EXPECT_TRUE(module.reverbChanged);
}

using S = DesktopOpenALSoundSystem;
INSTANTIATE_TEST_SUITE_P(
    Setters, ReverbClampTest,
    testing::Values(ClampCase{"DecayTimeLow", &ISoundSystem::setReverbDecayTime, S::DecayTime, 0.0f, 0.1f},
                    ClampCase{"DecayTimeHigh", &ISoundSystem::setReverbDecayTime, S::DecayTime, 25.0f, 20.0f},
                    ClampCase{"Gain", &ISoundSystem::setReverbGain, S::Gain, -1.0f, 0.0f},
                    ClampCase{"Density", &ISoundSystem::setReverbDensity, S::Density, 0.4f, 0.4f},
                    ClampCase{"Diffusion", &ISoundSystem::setReverbDiffusion, S::Diffusion, 2.0f, 1.0f},
                    ClampCase{"GainHf", &ISoundSystem::setReverbGainHf, S::GainHf, -0.5f, 0.0f},
                    ClampCase{"DecayHfRatio", &ISoundSystem::setReverbDecayHfRatio, S::DecayHfRatio, 0.0f, 0.1f},
                    ClampCase{"ReflectionsGain", &ISoundSystem::setReverbReflectionsGain, S::ReflectionsGain, 4.0f, 3.16f},
                    ClampCase{"ReflectionsDelay", &ISoundSystem::setReverbReflectionsDelay, S::ReflectionsDelay, 1.0f, 0.3f},
                    ClampCase{"LateReverbGain", &ISoundSystem::setReverbLateReverbGain, S::LateReverbGain, 11.0f, 10.0f},
                    ClampCase{"LateReverbDelay", &ISoundSystem::setReverbLateReverbDelay, S::LateReverbDelay, NAN, 0.1f}),
    [](const testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.label); });

class RawSoundTickTest : public test::SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        raw = module.addRawSound(22050, 2);
        ASSERT_TRUE(raw);
        // Two channels at 22050 Hz are expected to make a stereo raw sound.
        EXPECT_TRUE(raw->stereo);
    }
    // Queues seconds of a stereo tone as one chunk.
    void queue(double seconds)
    {
        // Samples are interleaved, so one second is 44100 values.
        const std::vector<std::int16_t> samples = test::tone(seconds, 22050, 2);
        RawSound::Chunk chunk{std::make_unique<std::int16_t[]>(samples.size()), samples.size()};
        std::copy(samples.begin(), samples.end(), chunk.samples.get());
        const std::lock_guard guard(raw->lock);
        raw->chunks.push_back(std::move(chunk));
    }

    RCRef<RawSound> raw;
};

TEST_F(RawSoundTickTest, WithoutChunksGetsASourceButPlaysNothing)
{
    // A tick with a live raw sound is never idle, even when it has no chunks.
    EXPECT_FALSE(module.tick());
    EXPECT_NE(raw->source, 0u);
    // The source exists but has never played.
    EXPECT_EQ(sourceInt(raw->source, AL_SOURCE_STATE), AL_INITIAL);
    EXPECT_FALSE(module.tick());
}

TEST_F(RawSoundTickTest, BatchesAppendWithoutRestartingAndTakeTheVolume)
{
    queue(1.0);
    queue(1.0);
    module.tick();
    EXPECT_TRUE(raw->chunks.empty());
    EXPECT_EQ(sourceInt(raw->source, AL_SOURCE_STATE), AL_PLAYING);
    // Each chunk becomes one queued buffer, and the chunk list is emptied.
    EXPECT_EQ(sourceInt(raw->source, AL_BUFFERS_QUEUED), 2);
    EXPECT_FLOAT_EQ(sourceGain(raw->source), 1.0f);

    ASSERT_TRUE(test::eventually([&] { return sourceInt(raw->source, AL_SAMPLE_OFFSET) > 0; }));
    const ALint offset = sourceInt(raw->source, AL_SAMPLE_OFFSET);
    module.setAudioVolume(0.3f);
    queue(1.0);
    module.tick();
    EXPECT_EQ(sourceInt(raw->source, AL_BUFFERS_QUEUED), 3);
    // A later batch is appended to the queue, and the playback offset does not go back.
    EXPECT_GE(sourceInt(raw->source, AL_SAMPLE_OFFSET), offset);
    // The raw sound's gain is the audio volume.
    EXPECT_FLOAT_EQ(sourceGain(raw->source), 0.3f);
}

TEST_F(RawSoundTickTest, NextBatchRestartsASourceThatRanDry)
{
    queue(0.05);
    module.tick();
    ASSERT_TRUE(test::eventually([&] { return sourceInt(raw->source, AL_SOURCE_STATE) == AL_STOPPED; }));
    // This tick is expected to unqueue the spent buffer of the stopped source.
    module.tick();
    EXPECT_EQ(sourceInt(raw->source, AL_BUFFERS_QUEUED), 0);
    queue(1.0);
    module.tick();
    // Queueing new data on a stopped source plays it again.
    EXPECT_EQ(sourceInt(raw->source, AL_SOURCE_STATE), AL_PLAYING);
}

long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    // The second field of statm is the resident page count.
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A minute of a video's sound while every source is taken: no buffer is made,
// only the newest chunks are kept, one line is logged, and the sound plays as
// soon as a source frees.
TEST_F(SoundSystemTickTest, RawSoundWithoutASourceStaysSmallAndPlaysOnceOneFrees)
{
    std::vector<ALuint> taken;
    // Allocates sources until OpenAL refuses, so none is left for the module.
    for (ALuint source = 0; alGenSources(1, &source), alGetError() == AL_NO_ERROR;)
        taken.push_back(source);
    ASSERT_FALSE(taken.empty());
    RCRef<RawSound> raw = module.addRawSound(44100, 2);
    const std::vector<std::int16_t> tick = test::tone(0.02, 44100, 2);
    long afterTenSeconds = 0;
    // 3000 chunks of 0.02 s are one minute; memory is sampled after 500 ticks, which is ten
    // seconds of sound.
    for (int i = 1; i <= 3000; ++i) {
        {
            RawSound::Chunk chunk{std::make_unique<std::int16_t[]>(tick.size()), tick.size()};
            std::copy(tick.begin(), tick.end(), chunk.samples.get());
            const std::lock_guard guard(raw->lock);
            raw->chunks.push_back(std::move(chunk));
        }
        module.tick();
        if (i == 500)
            afterTenSeconds = residentKilobytes();
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's quarantine holds freed chunks for a while.
    const long growthBound = 64 * 1024;
#else
    const long growthBound = 3 * 1024;
#endif
    EXPECT_LT(residentKilobytes() - afterTenSeconds, growthBound);
    EXPECT_EQ(raw->source, 0u);
    // The chunk list is bounded by keptSeconds of 0.02-second chunks, plus one.
    EXPECT_LE(raw->chunks.size(), static_cast<std::size_t>(RawSound::keptSeconds / 0.02) + 1);
    // The missing source is logged once, not on every tick.
    EXPECT_EQ(log.count("No OpenAL source left for a video's sound; it plays once one is free."), 1);

    alDeleteSources(1, &taken.back());
    taken.pop_back();
    // One freed source is enough for the next tick to take it, queue the kept chunks and play.
    module.tick();
    ASSERT_NE(raw->source, 0u);
    EXPECT_TRUE(raw->chunks.empty());
    EXPECT_EQ(sourceInt(raw->source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_GT(sourceInt(raw->source, AL_BUFFERS_QUEUED), 0);
    alDeleteSources(static_cast<ALsizei>(taken.size()), taken.data());
}

// Without a source, six seconds queued in chunks of two: the values before the
// picture shown are dropped, to the sample, and at most the newest keptSeconds
// are kept.
TEST_F(RawSoundTickTest, WithoutASourceDropsWhatComesBeforeThePictureShown)
{
    std::vector<ALuint> taken;
    for (ALuint source = 0; alGenSources(1, &source), alGetError() == AL_NO_ERROR;)
        taken.push_back(source);
    const std::vector<std::int16_t> tone = test::tone(2.0, 22050, 2);
    // Six seconds are queued. With no picture shown only the newest keptSeconds remain, so 6 −
    // keptSeconds are counted as heard. With a picture at 4.25 s, everything before it is dropped.
    for (const auto& [shownSeconds, heardSeconds] : {std::pair{0.0, 6.0 - RawSound::keptSeconds}, {4.25, 4.25}}) {
        SCOPED_TRACE(shownSeconds);
        {
            const std::lock_guard guard(raw->lock);
            // The previous raw sound is closed so that it frees its place before a new one is
            // added.
            raw->closed = true;
        }
        raw = module.addRawSound(22050, 2);
        for (int i = 0; i < 3; ++i)
            queue(2.0);
        // shownSamples and heardSamples count interleaved values, so seconds are scaled by the
        // rate and by 2 channels.
        raw->shownSamples = std::llround(shownSeconds * 22050) * 2;
        module.tick();
        const long long heard = std::llround(heardSeconds * 22050) * 2;
        EXPECT_EQ(raw->source, 0u);
        EXPECT_EQ(raw->heardSamples, heard);
        ASSERT_FALSE(raw->chunks.empty());
        // For 4.25 s: heard = llround(93712.5) × 2 = 187426, and 187426 mod 88200 = 11026, so the
        // front chunk starts 11026 values into its tone and holds 77174.
        const std::size_t cut = static_cast<std::size_t>(heard % static_cast<long long>(tone.size()));
        EXPECT_EQ(raw->chunks.front().count, tone.size() - cut);
        EXPECT_TRUE(
            std::equal(tone.begin() + static_cast<std::ptrdiff_t>(cut), tone.end(), raw->chunks.front().samples.get()));
    }
    alDeleteSources(static_cast<ALsizei>(taken.size()), taken.data());
}

// A producer that leads by more than keptSeconds (a video of 5 pictures a
// second with 30 decoded ahead leads by about 8 s) loses nothing after the
// picture shown while it waits for a source, and plays from that picture.
TEST_F(RawSoundTickTest, WithoutASourceKeepsAllTheProducerLeadsBy)
{
    std::vector<ALuint> taken;
    for (ALuint source = 0; alGenSources(1, &source), alGetError() == AL_NO_ERROR;)
        taken.push_back(source);
    {
        const std::lock_guard guard(raw->lock);
        raw->closed = true;
    }
    // The third argument lets this raw sound keep 8.7 s, which is more than the 8 s queued.
    raw = module.addRawSound(22050, 2, 8.7);
    for (int i = 0; i < 4; ++i)
        queue(2.0);
    raw->shownSamples = std::llround(0.5 * 22050) * 2;
    for (int i = 0; i < 10; ++i)
        module.tick();
    EXPECT_EQ(raw->source, 0u);
    // Only the half second before the picture shown is dropped; the rest is kept.
    EXPECT_EQ(raw->heardSamples, std::llround(0.5 * 22050) * 2);

    alDeleteSources(1, &taken.back());
    taken.pop_back();
    module.tick();
    ASSERT_NE(raw->source, 0u);
    EXPECT_EQ(sourceInt(raw->source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_GE(raw->heardSamples, std::llround(0.5 * 22050) * 2);
    // Once a source frees, playback starts from the picture shown, and less than 0.1 s plays
    // before the check.
    EXPECT_LT(raw->heardSamples, std::llround(0.6 * 22050) * 2);
    alDeleteSources(static_cast<ALsizei>(taken.size()), taken.data());
}

TEST_F(RawSoundTickTest, ClosingStopsAtOnceAndFreesEverything)
{
    queue(1.0);
    module.tick();
    const ALuint source = raw->source;
    queue(1.0);
    {
        const std::lock_guard guard(raw->lock);
        raw->closed = true;
    }
    // The tick that closes the raw sound is not idle. It deletes the source, frees the chunks and
    // removes the sound from rawSounds.
    EXPECT_FALSE(module.tick());
    EXPECT_FALSE(alIsSource(source));
    EXPECT_EQ(raw->source, 0u);
    EXPECT_TRUE(raw->chunks.empty());
    EXPECT_TRUE(module.rawSounds.empty());
    // Only the test's own reference remains.
    EXPECT_EQ(raw->getRefCount(), 1);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // With nothing left, the next tick is idle.
    EXPECT_TRUE(module.tick());
}

} // namespace
} // namespace vorel
