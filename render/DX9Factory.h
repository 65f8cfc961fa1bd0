#pragma once
// Gives every video clip with sound an audio interface whose raw sound the
// sound system plays; without audio the interface drops the samples.

#include "platform/theoraplayer/TheoraAudioInterfaceFactory.h"

namespace vorel {

class DX9Factory : public TheoraAudioInterfaceFactory {
public:
    // Waits for the sound system to know whether there is audio.
    TheoraAudioInterface* createAudioInterface(TheoraVideoClip* clip, int channelCount, int frequency) override;
};

} // namespace vorel
