#pragma once
// A queue of 16-bit sample chunks that a producer (a video's sound) fills and
// the sound thread plays on one OpenAL source, one buffer per chunk.
//
// Producer: under lock, append chunks at the back (or extend the last one),
// and set closed when the sound ends. The sound thread takes chunks from the
// front; it stops, frees and drops a closed raw sound at its next tick. While
// OpenAL has no source left, the sound thread drops what comes before the
// picture shown, keeps at most the newest seconds (as many as the producer
// hands over ahead of that picture) and tries again every tick.
// Any thread may read how far the sound has been played (or dropped) and
// whether it is playing.

#include <al.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "core/RCBase.h"
#include "core/SpinLock.h"

namespace vorel {

class RawSound : public RCBase {
public:
    struct Chunk {
        std::unique_ptr<std::int16_t[]> samples;
        // The number of 16-bit values in samples.
        std::size_t count = 0;
    };

    // leadSeconds: how far ahead of the picture shown the producer may hand
    // sound over.
    RawSound(int rate, bool stereo, double leadSeconds = 0.0);

    // Without a source, the newest seconds kept at least.
    static constexpr std::size_t keptSeconds = 3;

    // Sound thread, lock held: creates the source, turns the queued chunks
    // into buffers at gain, plays, and deletes the processed buffers. Without
    // a source it drops the values before shownSamples and beyond the newest
    // keptSeconds or leadSeconds, whichever is more.
    void feed(float gain);
    // Sound thread, lock held: stops the source, deletes it with its buffers
    // and frees every queued chunk.
    void stopAndFree();

    // Samples per second per channel.
    const int rate;
    // 0 until the sound thread creates it.
    ALuint source = 0;
    // Two interleaved channels, else one.
    const bool stereo;
    const double leadSeconds;
    std::deque<Chunk> chunks;
    bool closed = false;
    // Guards chunks, closed, source and the sound thread's counts below.
    SpinLock lock;

    // 16-bit values played through or dropped, up to the one being heard.
    std::atomic<long long> heardSamples{0};
    // 16-bit values up to the picture shown, set by a clip that keeps to its
    // sound: once a source frees, the sound starts at that picture.
    std::atomic<long long> shownSamples{0};
    // The source is playing.
    std::atomic<bool> playing{false};

private:
    // The queued values before shownSamples and beyond the seconds kept are dropped.
    void dropOldChunks();
    void countPlayed();

    // The 16-bit values of each buffer on the source, oldest first.
    std::deque<ALsizei> bufferSamples;
    // Values of the buffers played and deleted, and of chunks dropped.
    long long doneSamples = 0;
    bool sourceMissingLogged = false;
};

} // namespace vorel
