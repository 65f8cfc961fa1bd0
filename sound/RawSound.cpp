/*
 * Plays a producer's 16-bit chunks on one lazily created OpenAL source, one buffer per chunk, and
 * counts the values played or dropped so other threads can follow the sound. feed is the per-tick
 * entry: countPlayed retires processed buffers against bufferSamples, and dropOldChunks trims the
 * queue while no source is free. stopAndFree releases everything once the sound is closed.
 */
#include "sound/RawSound.h"

#include "core/ILog.h"
#include "sound/PlainSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vorel {

namespace {

ALint sourceInt(ALuint source, ALenum parameter)
{
    ALint value = 0;
    alGetSourcei(source, parameter, &value);
    return value;
}

// Unqueues and deletes the buffers the source has played; how many.
ALint deleteProcessedBuffers(ALuint source)
{
    const ALint processed = sourceInt(source, AL_BUFFERS_PROCESSED);
    if (processed <= 0)
        return 0;
    std::vector<ALuint> buffers(static_cast<std::size_t>(processed));
    alSourceUnqueueBuffers(source, processed, buffers.data());
    alDeleteBuffers(processed, buffers.data());
    return processed;
}

} // namespace

RawSound::RawSound(int rate, bool stereo, double leadSeconds) : rate(rate), stereo(stereo), leadSeconds(leadSeconds) {}

void RawSound::feed(float gain)
{
    if (!source)
        source = createPlainSource();
    // Without a source the queue is trimmed instead of growing, the shortage is logged only once,
    // and creation is tried again on the next feed.
    if (!source) {
        if (!sourceMissingLogged)
            logger->log("No OpenAL source left for a video's sound; it plays once one is free.");
        sourceMissingLogged = true;
        dropOldChunks();
        return;
    }
    if (!chunks.empty()) {
        const auto count = static_cast<ALsizei>(chunks.size());
        std::vector<ALuint> buffers(chunks.size());
        alGenBuffers(count, buffers.data());
        for (ALuint buffer : buffers) {
            const Chunk& chunk = chunks.front();
            // Each buffer takes the front chunk, at count × 2 bytes for 16-bit values;
            // bufferSamples records count so that countPlayed can credit it once OpenAL has
            // processed the buffer.
            alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, chunk.samples.get(),
                         static_cast<ALsizei>(chunk.count * 2), rate);
            bufferSamples.push_back(static_cast<ALsizei>(chunk.count));
            chunks.pop_front();
        }
        alSourcef(source, AL_GAIN, gain);
        alSourceQueueBuffers(source, count, buffers.data());
        // Restarts a source that ran dry before these buffers arrived.
        if (sourceInt(source, AL_SOURCE_STATE) != AL_PLAYING)
            alSourcePlay(source);
    }
    countPlayed();
}

void RawSound::dropOldChunks()
{
    const long long channels = stereo ? 2 : 1;
    long long handedOver = doneSamples;
    for (const Chunk& chunk : chunks)
        handedOver += static_cast<long long>(chunk.count);
    const double keptTime = std::max(static_cast<double>(keptSeconds), leadSeconds);
    const long long kept = std::llround(keptTime * rate) * channels;
    // Example at 48000 Hz stereo with leadSeconds 0.5: kept is 3 × 48000 × 2 = 288000; with 400000
    // values handed over and shownSamples 50001, from is max(50000, 112000) = 112000.
    const long long from = std::max(shownSamples / channels * channels, handedOver - kept);
    while (!chunks.empty() && doneSamples < from) {
        Chunk& front = chunks.front();
        const auto cut = static_cast<std::size_t>(std::min(from - doneSamples, static_cast<long long>(front.count)));
        doneSamples += static_cast<long long>(cut);
        if (cut == front.count) {
            chunks.pop_front();
        } else {
            std::memmove(front.samples.get(), front.samples.get() + cut, (front.count - cut) * sizeof(std::int16_t));
            front.count -= cut;
        }
    }
    // Readers see dropped values as passed, since nothing is heard while there is no source.
    heardSamples = doneSamples;
}

void RawSound::countPlayed()
{
    for (ALint i = deleteProcessedBuffers(source); i > 0 && !bufferSamples.empty(); --i) {
        doneSamples += bufferSamples.front();
        bufferSamples.pop_front();
    }
    const bool nowPlaying = sourceInt(source, AL_SOURCE_STATE) == AL_PLAYING;
    // AL_SAMPLE_OFFSET counts frames per channel, so stereo doubles it into 16-bit values; a
    // source that is not playing adds nothing beyond the finished buffers.
    const long long offset = nowPlaying ? static_cast<long long>(sourceInt(source, AL_SAMPLE_OFFSET)) * (stereo ? 2 : 1) : 0;
    heardSamples = doneSamples + offset;
    playing = nowPlaying;
}

void RawSound::stopAndFree()
{
    if (source) {
        if (sourceInt(source, AL_SOURCE_STATE) == AL_PLAYING)
            alSourceStop(source);
        // After alSourceStop every queued buffer counts as processed, so this also deletes them
        // before the source goes.
        deleteProcessedBuffers(source);
        alDeleteSources(1, &source);
        source = 0;
    }
    chunks.clear();
    bufferSamples.clear();
    playing = false;
}

} // namespace vorel
