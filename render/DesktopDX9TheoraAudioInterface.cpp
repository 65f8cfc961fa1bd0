/*
 * Converts a video's decoded float samples into 16-bit integers on the clip's raw sound, under the
 * raw sound's lock. It also converts between seconds and sample counts to keep pictures and sound
 * in step. Counts cover all channels together, so one second is frequency times channel count
 * samples.
 */
#include "render/DesktopDX9TheoraAudioInterface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace vorel {

DesktopDX9TheoraAudioInterface::DesktopDX9TheoraAudioInterface(TheoraVideoClip* clip, int channelCount,
                                                               int frequency)
    : TheoraAudioInterface(clip, channelCount, frequency)
{
}

void DesktopDX9TheoraAudioInterface::queueSamples(float* samples, int count)
{
    if (!rawSound)
        return;
    std::lock_guard guard(rawSound->lock);
    if (rawSound->closed)
        return;
    std::deque<RawSound::Chunk>& chunks = rawSound->chunks;
    // The last chunk is continued while it has room for more than one sample.
    RawSound::Chunk* current = nullptr;
    // For example, a chunk holding 65534 samples is continued, while one holding 65535 makes the
    // loop start a fresh chunk.
    if (!chunks.empty() && chunks.back().count < chunkSamples - 1)
        current = &chunks.back();
    std::unique_ptr<std::int16_t[]> buffer;
    std::size_t fill = current ? current->count : 0;
    // A new chunk's buffer stays owned here until store moves it into the deque.
    std::int16_t* destination = current ? current->samples.get() : (buffer = std::make_unique<std::int16_t[]>(chunkSamples)).get();
    auto store = [&] {
        if (current)
            current->count = fill;
        else
            chunks.push_back({std::move(buffer), fill});
    };
    for (int i = 0; i < count; ++i) {
        // Scaling by 32767 maps 1.0 to 32767 and -1.0 to -32767. For example, 0.5 gives 16383.5,
        // which the cast truncates to 16383.
        destination[fill++] = static_cast<std::int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
        // A full chunk is stored and a fresh buffer started, so no chunk holds more than
        // chunkSamples samples.
        if (fill == chunkSamples) {
            store();
            current = nullptr;
            buffer = std::make_unique<std::int16_t[]>(chunkSamples);
            destination = buffer.get();
            fill = 0;
        }
    }
    // Stores what the loop left, either as the continued chunk's new count or as a new chunk.
    store();
}

void DesktopDX9TheoraAudioInterface::close()
{
    if (!rawSound)
        return;
    std::lock_guard guard(rawSound->lock);
    rawSound->closed = true;
}

void DesktopDX9TheoraAudioInterface::setShownTime(float seconds)
{
    if (rawSound)
        rawSound->shownSamples = std::llround(static_cast<double>(seconds) * frequency) * std::max(channelCount, 1);
}

bool DesktopDX9TheoraAudioInterface::getHeardTime(float& seconds)
{
    if (!rawSound || !rawSound->playing)
        return false;
    // The inverse of setShownTime. For example, 220500 heard samples at 44100 Hz stereo give 2.5
    // s.
    seconds = static_cast<float>(static_cast<double>(rawSound->heardSamples) /
                                 (static_cast<double>(frequency) * std::max(channelCount, 1)));
    return true;
}

} // namespace vorel
