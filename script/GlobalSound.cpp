/*
 * Script functions for sound effects, music, volumes and reverb, each forwarding its arguments
 * from the generic call to the global sound system. All five playSound wrappers go through one
 * helper that fills in what the script overload leaves out (volume 1.0, no looping, acoustics on)
 * and returns the played sound as a handle. The float setters share setValue, which reads argument
 * 0 and calls the sound-system member passed to it as a pointer.
 */
#include "script/GlobalFunctions.h"
#include "script/ScriptAdapter.h"
#include "sound/ISound.h"
#include "sound/ISoundSystem.h"

using namespace AngelScript;

namespace vorel {

namespace {

// The new sound with a reference for the script, or null without audio.
void playSound(asIScriptGeneric* generic, float volume, bool loop, bool acoustics)
{
    // The handle is taken with get() and given to returnHandle, which adds the script's reference
    // before the temporary returned by playSound is destroyed at the end of the statement; a null
    // sound is returned as a null handle.
    returnHandle(generic, soundSystem->playSound(stringArgument(generic, 0), volume, loop, acoustics).get());
}

bool boolArgument(asIScriptGeneric* generic, asUINT index)
{
    // A script bool arrives as one byte, and any nonzero byte counts as true.
    return generic->GetArgByte(index) != 0;
}

// The member pointer lets one body serve every single-float setter; only argument 0 is read.
void setValue(asIScriptGeneric* generic, void (ISoundSystem::*setter)(float))
{
    (soundSystem->*setter)(generic->GetArgFloat(0));
}

} // namespace

void scriptPlaySoundVolumeLoop(asIScriptGeneric* generic)
{
    // Script arguments are name, volume and loop; acoustics stays on.
    playSound(generic, generic->GetArgFloat(1), boolArgument(generic, 2), true);
}

void scriptPlaySoundVolume(asIScriptGeneric* generic)
{
    playSound(generic, generic->GetArgFloat(1), false, true);
}

void scriptPlaySoundLoop(asIScriptGeneric* generic)
{
    // In this overload argument 1 is the loop flag rather than a volume, because the script
    // signature is (string, bool); the volume defaults to 1.0.
    playSound(generic, 1.0f, boolArgument(generic, 1), true);
}

void scriptPlaySound(asIScriptGeneric* generic)
{
    playSound(generic, 1.0f, false, true);
}

void scriptPlaySoundAcoustics(asIScriptGeneric* generic)
{
    // This is the only overload that lets a script turn acoustics off.
    playSound(generic, generic->GetArgFloat(1), boolArgument(generic, 2), boolArgument(generic, 3));
}

// The script gives the volume before the fade time.
void scriptPlayMusic(asIScriptGeneric* generic)
{
    // The script's arguments 1 and 2 are passed in swapped order: playMusic("theme", 0.5, 2.0,
    // true) hands 2.0 first and 0.5 second.
    soundSystem->playMusic(stringArgument(generic, 0), generic->GetArgFloat(2), generic->GetArgFloat(1),
                           boolArgument(generic, 3));
}

void scriptDimMusic(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::dimMusic);
}

void scriptStopMusic(asIScriptGeneric* generic)
{
    // stopMusic takes a single float, like the dimming and volume setters, so it can share
    // setValue.
    setValue(generic, &ISoundSystem::stopMusic);
}

void scriptSetAudioVolume(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setAudioVolume);
}

void scriptSetMusicVolume(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setMusicVolume);
}

void scriptSetReverbDensity(asIScriptGeneric* generic)
{
    // The reverb values are forwarded unchanged, and no range check is made at this layer.
    setValue(generic, &ISoundSystem::setReverbDensity);
}

void scriptSetReverbDiffusion(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setReverbDiffusion);
}

void scriptSetReverbGain(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setReverbGain);
}

void scriptSetReverbGainHf(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setReverbGainHf);
}

void scriptSetReverbDecayTime(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setReverbDecayTime);
}

void scriptSetReverbDecayHfRatio(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setReverbDecayHfRatio);
}

void scriptSetReverbReflectionsGain(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setReverbReflectionsGain);
}

void scriptSetReverbReflectionsDelay(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setReverbReflectionsDelay);
}

void scriptSetReverbLateReverbGain(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setReverbLateReverbGain);
}

void scriptSetReverbLateReverbDelay(asIScriptGeneric* generic)
{
    setValue(generic, &ISoundSystem::setReverbLateReverbDelay);
}

} // namespace vorel
