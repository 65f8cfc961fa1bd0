#pragma once
// A video's sound on its way to the sound thread: decoded float samples become
// 16-bit chunks of up to 65536 samples on the clip's raw sound.

#include "core/RCBase.h"
#include "platform/theoraplayer/TheoraAudioInterface.h"
#include "sound/RawSound.h"

namespace vorel {

class DesktopDX9TheoraAudioInterface : public TheoraAudioInterface {
public:
    static constexpr std::size_t chunkSamples = 65536;

    DesktopDX9TheoraAudioInterface(TheoraVideoClip* clip, int channelCount, int frequency);

    // Appends to the raw sound's last chunk while it has room, then in new
    // chunks; samples are clamped to [-1, 1]. Dropped without a raw sound or
    // once it is closed.
    void queueSamples(float* samples, int count) override;
    // Closes the raw sound: the sound thread stops and drops it.
    void close() override;
    // While the raw sound plays: seconds into the sound handed over.
    bool getHeardTime(float& seconds) override;
    // Tells the raw sound how far the pictures are, so that it starts there
    // once it finds a source.
    void setShownTime(float seconds) override;

    // Null when there is no audio.
    RCRef<RawSound> rawSound;
};

} // namespace vorel
