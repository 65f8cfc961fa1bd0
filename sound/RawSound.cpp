#include "sound/RawSound.h"

#include "core/ILog.h"
#include "sound/PlainSource.h"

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

RawSound::RawSound(int rate, bool stereo) : rate(rate), stereo(stereo) {}

void RawSound::feed(float gain)
{
    if (!source)
        source = createPlainSource();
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
            alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, chunk.samples.get(),
                         static_cast<ALsizei>(chunk.count * 2), rate);
            bufferSamples.push_back(static_cast<ALsizei>(chunk.count));
            chunks.pop_front();
        }
        alSourcef(source, AL_GAIN, gain);
        alSourceQueueBuffers(source, count, buffers.data());
        if (sourceInt(source, AL_SOURCE_STATE) != AL_PLAYING)
            alSourcePlay(source);
    }
    countPlayed();
}

void RawSound::dropOldChunks()
{
    const std::size_t kept = static_cast<std::size_t>(rate) * (stereo ? 2 : 1) * keptSeconds;
    std::size_t queued = 0;
    for (const Chunk& chunk : chunks)
        queued += chunk.count;
    while (!chunks.empty() && queued - chunks.front().count >= kept) {
        queued -= chunks.front().count;
        doneSamples += static_cast<long long>(chunks.front().count);
        chunks.pop_front();
    }
    heardSamples = doneSamples;
}

void RawSound::countPlayed()
{
    for (ALint i = deleteProcessedBuffers(source); i > 0 && !bufferSamples.empty(); --i) {
        doneSamples += bufferSamples.front();
        bufferSamples.pop_front();
    }
    const bool nowPlaying = sourceInt(source, AL_SOURCE_STATE) == AL_PLAYING;
    const long long offset = nowPlaying ? static_cast<long long>(sourceInt(source, AL_SAMPLE_OFFSET)) * (stereo ? 2 : 1) : 0;
    heardSamples = doneSamples + offset;
    playing = nowPlaying;
}

void RawSound::stopAndFree()
{
    if (source) {
        if (sourceInt(source, AL_SOURCE_STATE) == AL_PLAYING)
            alSourceStop(source);
        deleteProcessedBuffers(source);
        alDeleteSources(1, &source);
        source = 0;
    }
    chunks.clear();
    bufferSamples.clear();
    playing = false;
}

} // namespace vorel
