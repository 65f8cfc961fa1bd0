#pragma once
// The sound system as scripts and the rest of the engine reach it: sound
// effects, music with fades and dimming, volumes and the reverb settings.
// Requests are queued for the sound thread and return at once.

#include <string>

#include "sound/ISound.h"

namespace vorel {

class ISoundSystem {
public:
    virtual ~ISoundSystem() {}

    // The new sound, held for the caller before the sound thread can see it;
    // null while audio is not available.
    virtual RCRef<ISound> playSound(const std::string& name, float volume, bool loop, bool acoustics) = 0;
    // Fades the music of that name in over fadeTime and every other music out;
    // music already playing under that name only changes its volume. A fade
    // time that is not a finite number of at least 0 counts as 0.
    virtual void playMusic(const std::string& name, float fadeTime, float volume, bool loop) = 0;
    // Fades every playing music out over fadeTime (counted as playMusic counts
    // it) and drops the music requests not yet taken.
    virtual void stopMusic(float fadeTime) = 0;
    // The level the music is dimmed to, 1 for none.
    virtual void dimMusic(float level) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void setAudioVolume(float volume) = 0;

    // Reverb values, each clamped to its range.
    virtual void setReverbDensity(float value) = 0;
    virtual void setReverbDiffusion(float value) = 0;
    virtual void setReverbGain(float value) = 0;
    virtual void setReverbGainHf(float value) = 0;
    virtual void setReverbDecayTime(float value) = 0;
    virtual void setReverbDecayHfRatio(float value) = 0;
    virtual void setReverbReflectionsGain(float value) = 0;
    virtual void setReverbReflectionsDelay(float value) = 0;
    virtual void setReverbLateReverbGain(float value) = 0;
    virtual void setReverbLateReverbDelay(float value) = 0;
};

} // namespace vorel

// Set at start-up.
extern vorel::ISoundSystem* soundSystem;
