/*
 * Makes the audio interface for a video clip and, when a sound system is set, a raw sound with the
 * clip's frequency, channel count and sound lead. A null clip gets a lead of 0.
 */
#include "render/DX9Factory.h"

#include "platform/theoraplayer/TheoraVideoClip.h"
#include "render/DesktopDX9TheoraAudioInterface.h"
#include "sound/DesktopOpenALSoundSystem.h"

namespace vorel {

TheoraAudioInterface* DX9Factory::createAudioInterface(TheoraVideoClip* clip, int channelCount, int frequency)
{
    auto* audio = new DesktopDX9TheoraAudioInterface(clip, channelCount, frequency);
    if (auto* sound = static_cast<DesktopOpenALSoundSystem*>(soundSystem))
        audio->rawSound = sound->addRawSound(frequency, channelCount, clip ? clip->getSoundLeadSeconds() : 0.0);
    return audio;
}

} // namespace vorel
