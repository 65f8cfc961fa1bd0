/*
 * Decodes an Ogg Vorbis entry out of an archive slice and streams it through eight buffers queued
 * on one source. The sound thread opens a stream and starts it, then calls update each tick: the
 * fade state sets level, the gain sent is level × the module's gain, and each processed buffer is
 * refilled by fillBuffer or retired at the end of the data. Looping rewinds the decoder instead of
 * using OpenAL's looping, and close releases everything.
 */
#include "sound/ogg_stream.h"

#include <efx.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ILog.h"
#include "data/IFileSystem.h"
#include "sound/PlainSource.h"

namespace vorel {

namespace {

// At 44100 Hz stereo with 16-bit samples, 65536 bytes hold about 0.37 s, so the eight buffers
// queue about 3 s.
constexpr int decodeBufferSize = 65536;
// Shared by every stream; only the sound thread decodes.
char decodeBuffer[decodeBufferSize];

// Let vorbisfile read, seek and tell within the entry's slice of the archive file instead of the
// whole file.
const ov_callbacks archiveSliceCallbacks = {readArchiveSlice, seekArchiveSlice, closeArchiveSlice,
                                            tellArchiveSlice};

// Text for vorbisfile's error codes, used in the log and in the string that fillBuffer throws.
const char* decodeErrorText(long code)
{
    switch (code) {
    case OV_EREAD:
        return "Read from media.";
    case OV_EFAULT:
        return "Internal logic fault (bug or heap/stack corruption.";
    case OV_ENOTVORBIS:
        return "Not Vorbis data.";
    case OV_EBADHEADER:
        return "Invalid Vorbis header.";
    case OV_EVERSION:
        return "Vorbis version mismatch.";
    default:
        return "Unknown Ogg error.";
    }
}

} // namespace

// A fade-in starts silent; any other state is heard at volume from the first gain sent.
ogg_stream::ogg_stream(StreamState state, float volume, float fadeTime, bool loop, const std::string& name,
                       bool acoustics)
    : state(state), volume(volume), fadeInTime(fadeTime), level(state == StreamState::FadeIn ? 0.0f : volume),
      loop(loop), name(name), acoustics(acoustics)
{
}

bool ogg_stream::open(ALuint reverbSlot)
{
    file = fileSystem->openFile(name, "ogg");
    if (!file)
        return false;
    slice.start = static_cast<std::uint32_t>(std::ftell(file));
    slice.position = slice.start;
    slice.size = fileSystem->getFileSize(name, "ogg");
    slice.file = file;
    if (ov_open_callbacks(&slice, &oggFile, nullptr, 0, archiveSliceCallbacks) < 0) {
        std::fclose(file);
        file = nullptr;
        logger->log("Error opening Ogg/Vorbis file " + name + ".ogg.");
        return false;
    }
    source = createPlainSource();
    if (!source) {
        ov_clear(&oggFile);
        file = nullptr;
        logger->log("No OpenAL source left for " + name + ".ogg.");
        return false;
    }
    info = ov_info(&oggFile, -1);
    format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alGenBuffers(bufferCount, buffers);
    if (reverbSlot && acoustics) {
        sendSlot = reverbSlot;
        // With the automatic adjustments off, the send's gain and high-frequency gain stay as set
        // instead of being recomputed by OpenAL.
        alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(reverbSlot), 0, AL_FILTER_NULL);
        alSourcei(source, AL_AUXILIARY_SEND_FILTER_GAINHF_AUTO, AL_FALSE);
        alSourcei(source, AL_AUXILIARY_SEND_FILTER_GAIN_AUTO, AL_FALSE);
    }
    return true;
}

bool ogg_stream::start(float gain)
{
    if (endOfStream || isPlaying())
        return true;
    // A source that ran dry still holds its spent buffers; they are refilled.
    unqueueAll();
    queuedBuffers = 0;
    // Fills as many of the eight buffers as the data allows, so a short entry may queue fewer.
    while (queuedBuffers < bufferCount && !endOfStream && fillBuffer(buffers[queuedBuffers]))
        ++queuedBuffers;
    if (queuedBuffers == 0) {
        endOfStream = true;
        return false;
    }
    // Looping stays off in OpenAL because fillBuffer rewinds the decoder; a looping source would
    // replay only the queued buffers.
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourceQueueBuffers(source, queuedBuffers, buffers);
    // A new source plays at full gain: the level is set before it is heard.
    sendGain(level * gain);
    alSourcePlay(source);
    return true;
}

bool ogg_stream::update(float gain)
{
    switch (state) {
    case StreamState::FadeIn:
        // level is computed before the clock advances, so the first update is silent; with
        // fadeInTime 1 and volume 0.8, fadeClock 0.5 gives 0.4, and a fade time of 0 reaches
        // Playing after one silent update.
        level = fadeClock <= 0.0f ? 0.0f : volume * std::min(fadeClock / fadeInTime, 1.0f);
        fadeClock += soundTick;
        if (fadeClock >= fadeInTime)
            state = StreamState::Playing;
        break;
    case StreamState::FadeOut:
        // Example: oldVolume 0.8 over 0.5 s gives 0.4 at fadeClock 0.25 and 0 from 0.5 on; the
        // state stays FadeOut.
        level = fadeOutTime > 0.0f ? oldVolume * std::max(1.0f - fadeClock / fadeOutTime, 0.0f) : 0.0f;
        fadeClock += soundTick;
        break;
    case StreamState::VolumeChange:
        // Here the clock advances first, so the first update already moves the level: going from
        // 0.2 to 1.0 over 0.1 s, it gives 0.36.
        fadeClock += soundTick;
        if (fadeClock < fadeInTime) {
            level = oldVolume + (volume - oldVolume) * fadeClock / fadeInTime;
        } else {
            state = StreamState::Playing;
            level = volume;
        }
        break;
    case StreamState::Playing:
        level = volume;
        break;
    }
    sendGain(level * gain);

    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    // Buffers are unqueued one at a time so each can be refilled and requeued at once; after the
    // data ends, each spent buffer lowers queuedBuffers instead.
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (!endOfStream && fillBuffer(buffer)) {
            alSourceQueueBuffers(source, 1, &buffer);
            continue;
        }
        endOfStream = true;
        --queuedBuffers;
    }
    // A source that has stopped, or an ended stream with nothing queued, counts as finished.
    finished = sourceState() == AL_STOPPED || (endOfStream && queuedBuffers <= 0);
    return !finished;
}

bool ogg_stream::fillBuffer(ALuint buffer)
{
    int filled = 0;
    while (filled < decodeBufferSize) {
        int link = 0;
        long n = ov_read(&oggFile, decodeBuffer + filled, decodeBufferSize - filled, 0, 2, 1, &link);
        // A link of another format is treated like the end of the data, so a looping stream
        // rewinds there.
        if (n > 0 && !sameFormat(link))
            n = 0;
        if (n > 0) {
            filled += static_cast<int>(n);
            passEmpty = false;
        } else if (n == OV_HOLE) {
            // A gap in the data: decoding goes on after it.
            continue;
        } else if (n == 0) {
            if (!pagesChecked) {
                pagesChecked = true;
                if (!oggPagesIntact(slice))
                    logDecodingError("Damaged or cut data.");
            }
            if (!loop)
                break;
            // A pass without samples has nothing to loop.
            if (passEmpty) {
                endOfStream = true;
                break;
            }
            // A loop that cannot rewind ends after what it decoded.
            const int seek = ov_time_seek(&oggFile, 0.0);
            if (seek != 0) {
                logDecodingError(decodeErrorText(seek));
                endOfStream = true;
                break;
            }
            // After a rewind the same buffer keeps filling from the start; passEmpty stays set
            // until a read yields samples, so a pass that yields none ends the loop.
            endOfStream = false;
            passEmpty = true;
        } else {
            throw std::string(decodeErrorText(n));
        }
    }
    if (filled > 0)
        alBufferData(buffer, format, decodeBuffer, filled, static_cast<ALsizei>(info->rate));
    return filled > 0;
}

bool ogg_stream::sameFormat(int link)
{
    const vorbis_info* other = ov_info(&oggFile, link);
    if (other->channels == info->channels && other->rate == info->rate)
        return true;
    if (!otherFormatLogged) {
        otherFormatLogged = true;
        logDecodingError("Link " + std::to_string(link + 1) + " has " + std::to_string(other->channels) +
                         " channels at " + std::to_string(other->rate) + " Hz, not " + std::to_string(info->channels) +
                         " at " + std::to_string(info->rate) + " Hz; the sound ends before it.");
    }
    return false;
}

void ogg_stream::logDecodingError(const std::string& text)
{
    logger->log("Error decoding Ogg/Vorbis file " + name + ".ogg: " + text);
}

void ogg_stream::close()
{
    if (source) {
        if (isPlaying())
            alSourceStop(source);
        unqueueAll();
        if (sendSlot)
            alSource3i(source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        alDeleteSources(1, &source);
        source = 0;
        // Buffers are deleted only after unqueueAll and the source's deletion, since OpenAL does
        // not delete buffers that are still queued.
        alDeleteBuffers(bufferCount, buffers);
    }
    // Also frees a decoder that was never opened or is already freed.
    ov_clear(&oggFile);
    file = nullptr;
    queuedBuffers = 0;
    lingerTime = -1.0f;
    finished = true;
}

void ogg_stream::unqueueAll()
{
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    // The unqueued names go only to a scratch array; the buffers stay in buffers and are deleted
    // in close.
    ALuint unqueued[bufferCount];
    while (queued > 0) {
        const ALint count = std::min<ALint>(queued, bufferCount);
        alSourceUnqueueBuffers(source, count, unqueued);
        queued -= count;
    }
}

void ogg_stream::sendGain(float gain)
{
    // lastGain starts at -1, so the first gain of 0 or more is always sent; after 0.5 has been
    // sent, 0.503 is skipped.
    if (std::fabs(gain - lastGain) > 0.005f) {
        alSourcef(source, AL_GAIN, gain);
        lastGain = gain;
    }
}

bool ogg_stream::isPlaying()
{
    return sourceState() == AL_PLAYING;
}

ALint ogg_stream::sourceState()
{
    ALint value = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &value);
    return value;
}

void ogg_stream::fadeOut(float time)
{
    // Starting from level rather than volume keeps a fade-out begun during a fade-in from jumping
    // up.
    oldVolume = level;
    state = StreamState::FadeOut;
    fadeOutTime = time;
    fadeClock = 0.0f;
}

void ogg_stream::changeVolume(float newVolume, float time)
{
    oldVolume = level;
    volume = newVolume;
    state = StreamState::VolumeChange;
    fadeInTime = time;
    fadeClock = 0.0f;
}

void ogg_stream::stop()
{
    stopRequested = true;
}

bool ogg_stream::get_finished()
{
    return finished;
}

} // namespace vorel
