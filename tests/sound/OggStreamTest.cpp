/*
 * Tests ogg_stream on OpenAL's null device: opening archive entries, filling and queueing buffers,
 * looping, and how the gain follows volume, fades and volume changes tick by tick. It also covers
 * how damaged data, failed rewinds and chained links of another format end a stream and are logged
 * once. The fixture's opened helper builds each stream, opens it and keeps it in streams, so
 * TearDown closes every stream before the device closes. The tests reach into the stream's fields
 * (buffers, level, lastGain, oggFile) and call fillBuffer and update directly, with no module
 * thread.
 */
#include "sound/ogg_stream.h"

#include "tests/sound/SoundFixture.h"

namespace vorel {
namespace {

// The comma expression runs at static initialisation, so the null driver is chosen before any
// fixture opens a device.
const bool nullDriver = (test::useOpenALDriver("null"), true);

using test::sourceGain;
using test::sourceInt;

class OggStreamTest : public test::SoundFixture {
protected:
    // An opened stream, closed at the end of the test.
    ogg_stream& opened(const std::string& name, bool loop, StreamState state = StreamState::Playing,
                       float volume = 1.0f, float fadeTime = 0.0f)
    {
        // Constructor arguments are state, volume, fade time, loop, name and a final flag. The
        // reference stays valid because vector growth moves the RCRef handles, not the streams.
        RCRef<ogg_stream>& stream = streams.emplace_back(new ogg_stream(state, volume, fadeTime, loop, name, true));
        EXPECT_TRUE(stream->open(0));
        return *stream;
    }
    void TearDown() override
    {
        for (RCRef<ogg_stream>& stream : streams)
            stream->close();
        SoundFixture::TearDown();
    }

    std::vector<RCRef<ogg_stream>> streams;
};

TEST_F(OggStreamTest, OpensOggVorbisEntriesOnly)
{
    RCRef<ogg_stream> missing(new ogg_stream(StreamState::Playing, 1.0f, 0.0f, false, "missing", true));
    RCRef<ogg_stream> junk(new ogg_stream(StreamState::Playing, 1.0f, 0.0f, false, "junk", true));
    EXPECT_FALSE(missing->open(0));
    EXPECT_FALSE(junk->open(0));
    // A missing entry is logged under its bare name, while an entry that exists but is not
    // Ogg/Vorbis is logged with the .ogg suffix.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Could not open missing",
                                                     "Error opening Ogg/Vorbis file junk.ogg."}));

    ogg_stream& mono = opened("tone", false);
    ogg_stream& stereo = opened("long", false);
    EXPECT_EQ(mono.format, AL_FORMAT_MONO16);
    EXPECT_EQ(mono.info->rate, 22050);
    EXPECT_EQ(stereo.format, AL_FORMAT_STEREO16);
    // Streams opened here are expected to have sources relative to the listener.
    EXPECT_EQ(sourceInt(mono.source, AL_SOURCE_RELATIVE), AL_TRUE);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OggStreamTest, ShortEntryPlaysOneBufferThenFinishes)
{
    ogg_stream& stream = opened("tone", false);
    ASSERT_TRUE(stream.start(1.0f));
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 1);
    EXPECT_TRUE(stream.isPlaying());
    // update returns false once the stream has nothing left to play. The poll gives playback up to
    // ten seconds.
    EXPECT_TRUE(test::eventually([&] { return !stream.update(1.0f); }));
    EXPECT_TRUE(stream.get_finished());
    EXPECT_TRUE(stream.endOfStream);
}

TEST_F(OggStreamTest, LoopingEntryRewindsWithinOneFill)
{
    ogg_stream& stream = opened("tone", true);
    ASSERT_TRUE(stream.start(1.0f));
    // The looping entry is shorter than a buffer, so every buffer is filled to its full 65536
    // bytes by rewinding inside a single fill rather than stopping at the entry's end.
    ASSERT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), ogg_stream::bufferCount);
    for (ALuint buffer : stream.buffers) {
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        EXPECT_EQ(size, 65536);
    }
    EXPECT_FALSE(stream.endOfStream);
}

class EmptyEntryTest : public OggStreamTest, public testing::WithParamInterface<bool> {};

TEST_P(EmptyEntryTest, EndsAtOnce)
{
    ogg_stream& stream = opened("empty", GetParam());
    // An empty entry gives start nothing to queue, whether or not it loops.
    EXPECT_FALSE(stream.start(1.0f));
    EXPECT_FALSE(stream.update(1.0f));
    EXPECT_TRUE(stream.get_finished());
}

INSTANTIATE_TEST_SUITE_P(LoopingOrNot, EmptyEntryTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Looping" : "Once"; });

// The source plays from its first sample at the level set: a sound at volume
// 0, a quiet one or one fading in from silence is never heard at full gain.
struct StartLevel {
    const char* name;
    StreamState state;
    float volume;
    float gain;
    // The source gain read back right after start: volume times the gain passed to start, and 0
    // while fading in (for example 0.25 × 0.5 = 0.125).
    float expected;
};

class StartLevelTest : public OggStreamTest, public testing::WithParamInterface<StartLevel> {};

TEST_P(StartLevelTest, GainIsSetBeforeTheSourcePlays)
{
    const StartLevel& c = GetParam();
    // All cases use a looping long entry with a 2-second fade, which matters only for the FadeIn
    // case.
    ogg_stream& stream = opened("long", true, c.state, c.volume, 2.0f);
    ASSERT_TRUE(stream.start(c.gain));
    EXPECT_TRUE(stream.isPlaying());
    EXPECT_FLOAT_EQ(sourceGain(stream.source), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, StartLevelTest,
    testing::Values(StartLevel{"Silent", StreamState::Playing, 0.0f, 1.0f, 0.0f},
                    StartLevel{"Quiet", StreamState::Playing, 0.25f, 0.5f, 0.125f},
                    StartLevel{"ModuleMuted", StreamState::Playing, 1.0f, 0.0f, 0.0f},
                    StartLevel{"FadingIn", StreamState::FadeIn, 1.0f, 1.0f, 0.0f}),
    [](const testing::TestParamInfo<StartLevel>& info) { return info.param.name; });

TEST_F(OggStreamTest, GainChangesBelowTheThresholdAreNotSent)
{
    ogg_stream& stream = opened("long", true, StreamState::Playing, 0.5f);
    stream.update(1.0f);
    EXPECT_FLOAT_EQ(sourceGain(stream.source), 0.5f);
    stream.update(1.008f);
    // 0.5 × 1.008 = 0.504 differs from the last gain sent by only 0.004, so the source and
    // lastGain keep 0.5.
    EXPECT_FLOAT_EQ(sourceGain(stream.source), 0.5f);
    EXPECT_FLOAT_EQ(stream.lastGain, 0.5f);
    stream.update(1.02f);
    // 0.5 × 1.02 = 0.51 differs by 0.01, which passes the threshold and is sent.
    EXPECT_FLOAT_EQ(sourceGain(stream.source), 0.51f);
}

TEST_F(OggStreamTest, FadesAndVolumeChangesStartFromTheLevelHeard)
{
    ogg_stream& stream = opened("long", true, StreamState::FadeIn, 1.0f, 2.0f);
    const auto levelAfter = [&](int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
            stream.update(0.5f);
        return stream.level;
    };
    // Fades of at least 2 s move the level by at most 0.01 a tick.
    const float fadingIn = levelAfter(30);
    // The first tick stays at 0, and each of the next 29 adds 0.01.
    EXPECT_NEAR(fadingIn, 0.29f, 1e-4f);
    stream.fadeOut(2.0f);
    // The tick right after fadeOut holds the level reached, so the fade starts from what is heard
    // instead of jumping.
    EXPECT_FLOAT_EQ(levelAfter(1), fadingIn);
    const float fadingOut = levelAfter(50);
    // A 2-second fade out from 0.29 is about halfway after 50 ticks, so the fade's slope scales
    // with the level it starts from.
    EXPECT_NEAR(fadingOut, 0.145f, 0.003f);
    stream.changeVolume(1.0f, 4.0f);
    EXPECT_NEAR(levelAfter(1), fadingOut, 0.01f);
    const float changing = levelAfter(50);
    stream.changeVolume(0.2f, 2.0f);
    EXPECT_NEAR(levelAfter(1), changing, 0.01f);
    stream.fadeOut(2.0f);
    const float fadingOutAgain = levelAfter(20);
    stream.fadeOut(2.0f);
    EXPECT_FLOAT_EQ(levelAfter(1), fadingOutAgain);
    // lastGain is the level times the gain of 0.5 passed to update.
    EXPECT_FLOAT_EQ(stream.lastGain, fadingOutAgain * 0.5f);
}

TEST_F(OggStreamTest, FadesAdvanceOneTickPerUpdate)
{
    ogg_stream& in = opened("long", true, StreamState::FadeIn, 1.0f, 2.0f);
    in.update(1.0f);
    // At 1.0 gain the first FadeIn tick is silent.
    EXPECT_EQ(in.lastGain, 0.0f);
    for (int tick = 1; tick < 50; ++tick)
        in.update(1.0f);
    EXPECT_NEAR(in.lastGain, 0.49f, 0.006f);
    int ticks = 50;
    while (in.state == StreamState::FadeIn && ticks < 200) {
        in.update(1.0f);
        ++ticks;
    }
    // A 2-second fade in takes about 100 ticks, which is 50 ticks a second.
    EXPECT_NEAR(ticks, 100, 1);
    in.update(1.0f);
    EXPECT_NEAR(in.lastGain, 1.0f, 1e-4f);

    ogg_stream& out = opened("long", true, StreamState::Playing, 0.8f);
    out.fadeOut(1.0f);
    out.update(1.0f);
    EXPECT_FLOAT_EQ(out.lastGain, 0.8f);
    for (int tick = 1; tick < 50; ++tick)
        out.update(1.0f);
    // A 1-second fade out from 0.8 keeps 0.8 on its first tick and then loses 0.016 a tick,
    // leaving about 0.016 after 50 ticks while the state is still FadeOut.
    EXPECT_NEAR(out.lastGain, 0.016f, 0.006f);
    EXPECT_EQ(out.state, StreamState::FadeOut);

    ogg_stream& cut = opened("long", true, StreamState::FadeOut);
    cut.update(1.0f);
    // A stream created already in FadeOut with no fade time goes silent at its first tick.
    EXPECT_EQ(cut.lastGain, 0.0f);

    ogg_stream& change = opened("long", true, StreamState::VolumeChange, 1.0f, 1.0f);
    change.oldVolume = 0.2f;
    for (int tick = 0; tick < 25; ++tick)
        change.update(0.5f);
    // 25 of the 50 ticks of a 1-second change from 0.2 to 1.0 give a level of 0.6, and 0.6 × 0.5 =
    // 0.3.
    EXPECT_NEAR(change.lastGain, 0.3f, 0.006f);
    for (int tick = 0; tick < 26; ++tick)
        change.update(0.5f);
    // After the change completes the stream returns to Playing at 1.0 × 0.5.
    EXPECT_EQ(change.state, StreamState::Playing);
    EXPECT_NEAR(change.lastGain, 0.5f, 0.006f);
}

TEST_F(OggStreamTest, SourceThatRanDryStartsAgain)
{
    ogg_stream& stream = opened("long", true);
    ASSERT_TRUE(stream.start(1.0f));
    // Stopping the source by hand stands for a source that ran out of queued buffers.
    alSourceStop(stream.source);
    EXPECT_FALSE(stream.isPlaying());
    EXPECT_TRUE(stream.start(1.0f));
    EXPECT_TRUE(stream.isPlaying());
    // start on a stopped source must refill and requeue all buffers without an OpenAL error.
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), ogg_stream::bufferCount);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OggStreamTest, GapsInTheDataAreSkippedAndOtherErrorsThrownAsText)
{
    ogg_stream& damaged = opened("broken", false);
    ALint decoded = 0;
    // fillBuffer returns false at the end of the data, so this sums every byte decoded, reusing
    // one buffer each time.
    while (damaged.fillBuffer(damaged.buffers[0])) {
        ALint size = 0;
        alGetBufferi(damaged.buffers[0], AL_SIZE, &size);
        decoded += size;
    }
    // Four seconds of 16-bit mono at 22050 Hz, less the damaged page.
    EXPECT_LT(decoded, 176400);
    EXPECT_GT(decoded, 176400 * 3 / 4);

    // A decoder that is no longer open fails its next read.
    ogg_stream& closed = opened("long", false);
    // Clearing the Vorbis file behind the stream's back leaves it with a decoder that can no
    // longer read.
    ov_clear(&closed.oggFile);
    try {
        closed.fillBuffer(closed.buffers[0]);
        ADD_FAILURE() << "a closed decoder decoded";
    } catch (const std::string& error) {
        // Errors that are not skipped are thrown as std::string.
        EXPECT_EQ(error, "Unknown Ogg error.");
    }
}

struct DataEnd {
    const char* entry;
    bool loop;
    // The log lines once the data ended, or after eight buffers of a loop.
    std::vector<std::string> logged;
    // The bytes decoded then; -1: not looked at.
    int decodedBytes = -1;
};

void PrintTo(const DataEnd& c, std::ostream* out)
{
    *out << c.entry << (c.loop ? " looping" : "");
}

class DataEndTest : public OggStreamTest, public testing::WithParamInterface<DataEnd> {};

// At most bufferCount fills, all into buffers[0]. The loop ends early at endOfStream or when a
// fill returns false, and every fill must keep the first link's rate.
TEST_P(DataEndTest, LogsDamageAFailedRewindOrALinkOfAnotherFormatOnce)
{
    const DataEnd& c = GetParam();
    ogg_stream& stream = opened(c.entry, c.loop);
    int decoded = 0;
    for (int fill = 0; fill < ogg_stream::bufferCount && !stream.endOfStream; ++fill) {
        if (!stream.fillBuffer(stream.buffers[0]))
            break;
        ALint size = 0;
        ALint rate = 0;
        alGetBufferi(stream.buffers[0], AL_SIZE, &size);
        alGetBufferi(stream.buffers[0], AL_FREQUENCY, &rate);
        EXPECT_EQ(rate, static_cast<ALint>(stream.info->rate));
        decoded += size;
    }
    EXPECT_EQ(log.lines(), c.logged);
    if (c.decodedBytes >= 0) {
        EXPECT_EQ(decoded, c.decodedBytes);
    }
}

// The log text ends with the entry name plus this suffix, for example "Error decoding Ogg/Vorbis
// file cut.ogg: Damaged or cut data."
const std::string damaged = ".ogg: Damaged or cut data.";
const std::string decodingError = "Error decoding Ogg/Vorbis file ";

INSTANTIATE_TEST_SUITE_P(
    Entries, DataEndTest,
    testing::Values(DataEnd{"tone", false, {}, 13230}, DataEnd{"empty", false, {}, 0}, DataEnd{"empty", true, {}, 0},
                    DataEnd{"cut", false, {decodingError + "cut" + damaged}},
                    DataEnd{"broken", false, {decodingError + "broken" + damaged}},
                    DataEnd{"firstdamaged", false, {decodingError + "firstdamaged" + damaged}},
                    DataEnd{"firstdamaged", true, {decodingError + "firstdamaged" + damaged}},
                    DataEnd{"badseek", true, {decodingError + "badseek" + damaged}, 0},
                    // The pass plays; the loop ends after it.
                    DataEnd{"rewindfails", true, {decodingError + "rewindfails.ogg: Unknown Ogg error."}, 176400},
                    // 4 s of mono at 22050 Hz; a loop plays that link again and again.
                    DataEnd{"chained",
                            false,
                            {decodingError + "chained.ogg: Link 2 has 2 channels at 44100 Hz, not 1 at 22050 Hz; "
                                             "the sound ends before it."},
                            176400},
                    DataEnd{"chained",
                            true,
                            {decodingError + "chained.ogg: Link 2 has 2 channels at 44100 Hz, not 1 at 22050 Hz; "
                                             "the sound ends before it."},
                            ogg_stream::bufferCount * 65536},
                    // The same channels at another rate.
                    DataEnd{"chainedrate",
                            false,
                            {decodingError + "chainedrate.ogg: Link 2 has 1 channels at 22050 Hz, not 1 at 44100 Hz; "
                                             "the sound ends before it."}}));

// stop only sets stopRequested, and the stream is finished only after close, which also sets
// lingerTime to -1 and clears file.
TEST_F(OggStreamTest, StopIsARequestAndCloseFinishes)
{
    ogg_stream& stream = opened("long", true);
    stream.stop();
    EXPECT_TRUE(stream.stopRequested);
    EXPECT_FALSE(stream.get_finished());
    stream.close();
    EXPECT_TRUE(stream.get_finished());
    EXPECT_EQ(stream.lingerTime, -1.0f);
    EXPECT_EQ(stream.file, nullptr);
    // Already closed, the stream is dropped so TearDown does not close it again.
    streams.pop_back();

    RCRef<ogg_stream> unopened(new ogg_stream(StreamState::Playing, 1.0f, 0.0f, false, "long", true));
    unopened->close();
    // Closing a stream that was never opened also marks it finished.
    EXPECT_TRUE(unopened->get_finished());
}

} // namespace
} // namespace vorel
