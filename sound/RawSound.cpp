#include "sound/RawSound.h"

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

// Unqueues and deletes the buffers the source has played.
void deleteProcessedBuffers(ALuint source)
{
    const ALint processed = sourceInt(source, AL_BUFFERS_PROCESSED);
    if (processed <= 0)
        return;
    std::vector<ALuint> buffers(static_cast<std::size_t>(processed));
    alSourceUnqueueBuffers(source, processed, buffers.data());
    alDeleteBuffers(processed, buffers.data());
}

} // namespace

RawSound::RawSound(int rate, bool stereo) : rate(rate), stereo(stereo) {}

void RawSound::feed(float gain)
{
    if (!source)
        source = createPlainSource();
    if (!chunks.empty()) {
        const auto count = static_cast<ALsizei>(chunks.size());
        std::vector<ALuint> buffers(chunks.size());
        alGenBuffers(count, buffers.data());
        for (ALuint buffer : buffers) {
            const Chunk& chunk = chunks.front();
            alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, chunk.samples.get(),
                         static_cast<ALsizei>(chunk.count * 2), rate);
            chunks.pop_front();
        }
        alSourcef(source, AL_GAIN, gain);
        alSourceQueueBuffers(source, count, buffers.data());
        if (sourceInt(source, AL_SOURCE_STATE) != AL_PLAYING)
            alSourcePlay(source);
    }
    deleteProcessedBuffers(source);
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
}

} // namespace vorel
