#pragma once
// The sound module over OpenAL. One sound thread makes every OpenAL call: it
// opens the device, then every tick applies reverb changes, ramps the music
// dimming, takes the queued requests and updates the music, the sound effects
// and the raw sounds, and sleeps on a condition while nothing plays. Other
// threads only queue requests and write volume and reverb values.

#include <al.h>
#include <alc.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "core/ConditionVariable.h"
#include "core/IModule.h"
#include "core/Mutex.h"
#include "core/RCBase.h"
#include "core/SpinLock.h"
#include "core/Thread.h"
#include "sound/ISoundSystem.h"
#include "sound/RawSound.h"
#include "sound/ogg_stream.h"

namespace vorel {

class DesktopOpenALSoundSystem : public ISoundSystem, public IModule {
public:
    // The reverb values in the order of their setters.
    enum ReverbValue {
        Density,
        Diffusion,
        Gain,
        GainHf,
        DecayTime,
        DecayHfRatio,
        ReflectionsGain,
        ReflectionsDelay,
        LateReverbGain,
        LateReverbDelay,
        reverbValueCount
    };

    DesktopOpenALSoundSystem();
    ~DesktopOpenALSoundSystem() override;
    DesktopOpenALSoundSystem(const DesktopOpenALSoundSystem&) = delete;
    DesktopOpenALSoundSystem& operator=(const DesktopOpenALSoundSystem&) = delete;

    RCRef<ISound> playSound(const std::string& name, float volume, bool loop, bool acoustics) override;
    void playMusic(const std::string& name, float fadeTime, float volume, bool loop) override;
    void stopMusic(float fadeTime) override;
    void dimMusic(float level) override;
    void setMusicVolume(float volume) override;
    void setAudioVolume(float volume) override;

    void setReverbDensity(float value) override;
    void setReverbDiffusion(float value) override;
    void setReverbGain(float value) override;
    void setReverbGainHf(float value) override;
    void setReverbDecayTime(float value) override;
    void setReverbDecayHfRatio(float value) override;
    void setReverbReflectionsGain(float value) override;
    void setReverbReflectionsDelay(float value) override;
    void setReverbLateReverbGain(float value) override;
    void setReverbLateReverbDelay(float value) override;

    // Starts the sound thread and returns whether it could open the audio
    // device; without audio, or when the system refuses the thread, the game
    // does not start.
    bool init() override;
    void update(float tpf) override;
    // Stops and joins the sound thread.
    void shutdown() override;

    // A new raw sound that the sound thread plays from its next tick, with a
    // reference for the module only; null without audio. leadSeconds: how
    // far ahead of the picture shown its producer may hand sound over.
    RawSound* addRawSound(int rate, int channels, double leadSeconds = 0.0);

    // The sound thread's function; module is this object.
    static void soundThread(void* module);

    // The sound thread's parts, which a test may also run on its own thread
    // instead of starting the sound thread.
    // Opens the device and the context, answers the handshake, sets up EFX;
    // false (logged) when the device cannot be used.
    bool openDevice();
    // One tick without the pacing; true when nothing was playing.
    bool tick();
    // A tick that runs out of memory logs it and counts as not idle.
    bool guardedTick();
    // Closes every stream and raw sound, deletes the reverb, the context and
    // the device.
    void closeDevice();
    void applyReverb();

    std::atomic<bool> running{false};
    std::unique_ptr<Thread> thread;
    // The last init failed because the system refused to start the thread.
    bool threadRefused = false;
    // Sound thread only.
    float dimLevel = 1.0f;
    std::atomic<float> dimTarget{1.0f};
    std::atomic<float> musicVolume{1.0f};
    // The gain of sound effects and raw sounds; also scales how deep dimming goes.
    std::atomic<float> audioVolume{1.0f};

    // Sound thread only; changed under requestLock, so other threads may
    // read it under that lock.
    std::vector<RCRef<ogg_stream>> musicStreams;
    // Sound thread only.
    std::vector<RCRef<ogg_stream>> soundStreams;
    // Under requestLock.
    std::vector<RCRef<ogg_stream>> newSounds;
    std::vector<RCRef<ogg_stream>> musicRequests;
    std::vector<RCRef<RawSound>> newRawSounds;
    // The fade time of a stopMusic that the sound thread has not taken yet.
    std::optional<float> musicStop;
    // Sound thread only.
    std::vector<RCRef<RawSound>> rawSounds;

    ConditionVariable wakeCondition;
    Mutex wakeMutex;
    SpinLock requestLock;

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    ALuint effectSlot = 0;
    ALuint effect = 0;
    std::atomic<bool> reverbChanged{false};
    bool efxAvailable = false;
    std::array<std::atomic<float>, reverbValueCount> reverb{};

    // Under handshakeLock.
    bool handshakePending = false;
    bool audioAvailable = false;
    SpinLock handshakeLock;
    ConditionVariable handshakeCondition;

private:
    // Waits until the sound thread has answered whether there is audio.
    bool waitForHandshake();
    void answerHandshake(bool available);
    void wakeThread();
    void setReverb(ReverbValue value, float number);
    // Ticks until shutdown.
    void runTicks();
    bool requestsPending();
    // Takes the incoming lists under the request lock, then opens the new
    // streams and applies the music requests without it.
    void takeRequests();
    // Fades every music stream but kept out over fadeTime.
    void fadeOutMusic(const ogg_stream* kept, float fadeTime);
    void updateMusic();
    void updateSounds();
    void updateRawSounds();
};

} // namespace vorel
