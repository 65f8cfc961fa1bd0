#pragma once
// One sound effect or piece of music: an Ogg Vorbis archive entry decoded in
// place and played through one OpenAL source with eight queued buffers. Only
// the sound thread opens, starts, updates and closes it; any thread may ask it
// to stop or whether it finished.

#include <al.h>
#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <string>

#include "sound/ArchiveSlice.h"
#include "sound/ISound.h"

namespace vorel {

// The length of one sound-thread tick in seconds: fades and lingering advance
// by it once per tick.
inline constexpr float soundTick = 0.02f;

enum class StreamState : int { FadeIn = 0, FadeOut = 1, Playing = 2, VolumeChange = 3 };

class ogg_stream : public ISound {
public:
    static constexpr int bufferCount = 8;

    ogg_stream(StreamState state, float volume, float fadeTime, bool loop, const std::string& name, bool acoustics);

    // Opens the entry and creates the source; false (logged) when either
    // fails. reverbSlot (0 for none) is the auxiliary slot that a stream with
    // acoustics is sent to.
    bool open(ALuint reverbSlot);
    // Fills and queues the buffers, sets the gain of the level heard now
    // (level × gain) and plays, unless already playing or at the end; false
    // when there was nothing to play.
    bool start(float gain);
    // Advances the fade, sets the gain (volume × gain × fade) and refills the
    // processed buffers; false once the source has stopped.
    bool update(float gain);
    // Decodes up to one buffer's worth into buffer, skipping gaps in the data;
    // false when nothing was decoded. A link whose channels or rate differ
    // from the first link's ends the data. Reaching the end of the data the
    // first time, a damaged or cut entry is logged; a loop that cannot rewind
    // is logged and ends. Throws a std::string on any other decoding error.
    bool fillBuffer(ALuint buffer);
    // Logs "Error decoding Ogg/Vorbis file NAME.ogg: TEXT".
    void logDecodingError(const std::string& text);
    // Releases the source, the buffers and the decoder and sets finished;
    // any number of times, also on a stream that never opened.
    void close();
    void unqueueAll();
    bool isPlaying();
    // Fades out over time from the level heard now.
    void fadeOut(float time);
    // Moves to newVolume over time from the level heard now.
    void changeVolume(float newVolume, float time);

    void stop() override;
    bool get_finished() override;

    StreamState state;
    float volume;
    float fadeInTime;
    float fadeOutTime = 0.0f;
    // -1: no gain sent yet.
    float lastGain = -1.0f;
    // The level a fade-out or a volume change starts from.
    float oldVolume = 0.0f;
    // volume × fade as of the last update: the level heard now, before the
    // module's gain.
    float level;
    std::atomic<bool> stopRequested{false};
    bool loop;
    bool openFailed = false;
    float lingerTime = 1.0f;
    std::atomic<bool> finished{false};
    FILE* file = nullptr;
    OggVorbis_File oggFile{};
    vorbis_info* info = nullptr;
    ALuint buffers[bufferCount] = {};
    // 0 while not open.
    ALuint source = 0;
    ALenum format = AL_FORMAT_MONO16;
    float fadeClock = 0.0f;
    std::string name;
    int queuedBuffers = 0;
    bool endOfStream = false;
    // Nothing decoded since the start or the last rewind.
    bool passEmpty = true;
    // The entry's pages were checked when its data first ended.
    bool pagesChecked = false;
    // A link of another format was met and logged.
    bool otherFormatLogged = false;
    bool acoustics;
    ArchiveSlice slice;

private:
    ALint sourceState();
    // Sends the source's gain unless it is within 0.005 of the last sent.
    void sendGain(float gain);
    // Whether link has the first link's channels and rate; logs the first
    // link that does not.
    bool sameFormat(int link);
    // The slot this stream was attached to when it opened; 0 for none.
    ALuint sendSlot = 0;
};

} // namespace vorel
