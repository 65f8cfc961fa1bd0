/*
 * Runs all OpenAL work on one sound thread, while callers on other threads only queue requests.
 * init starts the thread and blocks on a handshake until the thread reports whether a device and
 * context opened. playSound, playMusic and addRawSound also wait on that handshake, then push onto
 * request lists under requestLock and wake the thread. On each tick the thread swaps the request
 * lists out, opens streams, applies fades and gain, refills buffers and drops finished streams. It
 * then sleeps on wakeCondition if it began idle and nothing is queued. Volume, dim and reverb
 * settings are written straight into fields by the caller and picked up on the next tick.
 */
#include "sound/DesktopOpenALSoundSystem.h"

#include <efx.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>

#include "core/Core.h"
#include "core/ILog.h"
#include "sound/Efx.h"

namespace vorel {

namespace {

// Clamping bounds and the starting value for one reverb parameter.
struct ReverbRange {
    float lower;
    float upper;
    float initial;
};

// applyReverb sends entry i as AL_REVERB_DENSITY + i, so the entries must follow that parameter
// numbering, which is also the ReverbValue index order.
constexpr ReverbRange reverbRanges[DesktopOpenALSoundSystem::reverbValueCount] = {
    {0.0f, 1.0f, 1.0f},     {0.0f, 1.0f, 1.0f},  {0.0f, 1.0f, 0.32f},  {0.0f, 1.0f, 0.89f},
    {0.1f, 20.0f, 1.49f},   {0.1f, 2.0f, 0.83f}, {0.0f, 3.16f, 0.05f}, {0.0f, 0.3f, 0.007f},
    {0.0f, 10.0f, 1.26f},   {0.0f, 0.1f, 0.011f},
};

// Removes the elements for which done returns true, keeping the order.
template <class T, class Done>
void removeDone(std::vector<RCRef<T>>& list, Done done)
{
    // done may act as well as test: the update functions close or free an element inside it before
    // it is erased.
    std::erase_if(list, [&](const RCRef<T>& element) { return done(*element); });
}

// A fade time or volume that is not a finite number of at least 0 counts as 0:
// no fade, or silence.
float finiteOrZero(float value)
{
    // NaN and infinities fail isfinite, and zero or negative values fail value > 0.
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

// Starts the stream when its source is not playing (also after running dry),
// then updates it; false once it has stopped or could not be decoded (logged).
bool playOn(ogg_stream& stream, float gain)
{
    // Decoding errors arrive as a thrown std::string; other exception types are not caught here.
    try {
        if (!stream.isPlaying())
            stream.start(gain);
        return stream.update(gain);
    } catch (const std::string& error) {
        stream.logDecodingError(error);
        return false;
    }
}

} // namespace

DesktopOpenALSoundSystem::DesktopOpenALSoundSystem()
{
    // applyReverb sends these initial values the first time it sets up the effect.
    for (int value = 0; value < reverbValueCount; ++value)
        reverb[value] = reverbRanges[value].initial;
}

DesktopOpenALSoundSystem::~DesktopOpenALSoundSystem()
{
    thread.reset();
    // The lists hold counted references, and clearing them drops only this object's share;
    // playSound callers may still hold their own.
    rawSounds.clear();
    newRawSounds.clear();
    musicRequests.clear();
    newSounds.clear();
    soundStreams.clear();
    musicStreams.clear();
}

bool DesktopOpenALSoundSystem::waitForHandshake()
{
    // Blocks the caller until the sound thread has tried to open the device. Callers use the
    // result to refuse work when audio is unavailable.
    const std::lock_guard guard(handshakeLock);
    while (handshakePending)
        handshakeCondition.wait(handshakeLock);
    return audioAvailable;
}

void DesktopOpenALSoundSystem::answerHandshake(bool available)
{
    {
        // audioAvailable is written before handshakePending is cleared, under the same lock, so a
        // waiter leaving its loop sees the final answer.
        const std::lock_guard guard(handshakeLock);
        audioAvailable = available;
        handshakePending = false;
    }
    handshakeCondition.notifyAll();
}

void DesktopOpenALSoundSystem::wakeThread()
{
    // Notifying under wakeMutex keeps the notice from falling between runTicks checking
    // requestsPending and starting to wait, because both happen under this mutex.
    const std::lock_guard guard(wakeMutex);
    wakeCondition.notifyAll();
}

RCRef<ISound> DesktopOpenALSoundSystem::playSound(const std::string& name, float volume, bool loop, bool acoustics)
{
    // Without a device no stream is created, and the caller gets null.
    if (!waitForHandshake())
        return nullptr;
    // The caller's reference exists before the sound thread can see the sound.
    RCRef<ogg_stream> stream(
        new ogg_stream(StreamState::Playing, finiteOrZero(volume), 0.0f, loop, name, acoustics));
    {
        const std::lock_guard guard(requestLock);
        newSounds.push_back(stream);
    }
    wakeThread();
    return stream.get();
}

void DesktopOpenALSoundSystem::playMusic(const std::string& name, float fadeTime, float volume, bool loop)
{
    if (!waitForHandshake())
        return;
    fadeTime = finiteOrZero(fadeTime);
    RCRef<ogg_stream> stream(new ogg_stream(StreamState::FadeIn, finiteOrZero(volume), fadeTime, loop, name, false));
    // The same fade time serves as the new track's fade-in. Through fadeOutTime it also sets the
    // fade-out that takeRequests applies to the other music streams.
    stream->fadeOutTime = fadeTime;
    {
        const std::lock_guard guard(requestLock);
        musicRequests.push_back(stream);
    }
    wakeThread();
}

void DesktopOpenALSoundSystem::stopMusic(float fadeTime)
{
    // Drops music requests not yet taken and records a stop for takeRequests; a later call
    // overwrites an earlier stop that has not been taken.
    const std::lock_guard guard(requestLock);
    musicRequests.clear();
    musicStop = finiteOrZero(fadeTime);
}

void DesktopOpenALSoundSystem::dimMusic(float level)
{
    // Only records the target; tick moves dimLevel toward it a step at a time.
    dimTarget = finiteOrZero(level);
}

void DesktopOpenALSoundSystem::setMusicVolume(float volume)
{
    musicVolume = finiteOrZero(volume);
}

void DesktopOpenALSoundSystem::setAudioVolume(float volume)
{
    audioVolume = finiteOrZero(volume);
}

void DesktopOpenALSoundSystem::setReverb(ReverbValue value, float number)
{
    // Example: density 1.5 becomes 1.0 and -2 becomes 0.0.
    const ReverbRange& range = reverbRanges[value];
    // Written so that NaN ends as the upper bound.
    const float raised = range.lower > number ? range.lower : number;
    reverb[value] = raised < range.upper ? raised : range.upper;
    // The sound thread sends every reverb value on its next tick when it sees this flag.
    reverbChanged = true;
}

void DesktopOpenALSoundSystem::setReverbDensity(float value) { setReverb(Density, value); }
void DesktopOpenALSoundSystem::setReverbDiffusion(float value) { setReverb(Diffusion, value); }
void DesktopOpenALSoundSystem::setReverbGain(float value) { setReverb(Gain, value); }
void DesktopOpenALSoundSystem::setReverbGainHf(float value) { setReverb(GainHf, value); }
void DesktopOpenALSoundSystem::setReverbDecayTime(float value) { setReverb(DecayTime, value); }
void DesktopOpenALSoundSystem::setReverbDecayHfRatio(float value) { setReverb(DecayHfRatio, value); }
void DesktopOpenALSoundSystem::setReverbReflectionsGain(float value) { setReverb(ReflectionsGain, value); }
void DesktopOpenALSoundSystem::setReverbReflectionsDelay(float value) { setReverb(ReflectionsDelay, value); }
void DesktopOpenALSoundSystem::setReverbLateReverbGain(float value) { setReverb(LateReverbGain, value); }
void DesktopOpenALSoundSystem::setReverbLateReverbDelay(float value) { setReverb(LateReverbDelay, value); }

bool DesktopOpenALSoundSystem::init()
{
    // The lock is held from before the thread starts, so answerHandshake cannot run before
    // handshakePending is set.
    std::unique_lock guard(handshakeLock);
    handshakePending = true;
    thread = std::make_unique<Thread>(soundThread, this);
    // A thread object that is not joinable is taken to mean the thread did not start.
    threadRefused = !thread->joinable();
    if (threadRefused) {
        handshakePending = false;
        guard.unlock();
        thread.reset();
        logger->log("Severe error! Could not access audio system.");
        return false;
    }
    while (handshakePending)
        handshakeCondition.wait(guard);
    const bool available = audioAvailable;
    guard.unlock();
    if (!available) {
        // After a failed open, soundThread has already answered and returned, so this join does
        // not block for long.
        thread->join();
        thread.reset();
    }
    return available;
}

// All sound work runs on the sound thread, so the per-frame update has nothing to do.
void DesktopOpenALSoundSystem::update(float) {}

void DesktopOpenALSoundSystem::shutdown()
{
    {
        // running is cleared under wakeMutex, so the thread in runTicks either sees false before
        // waiting or receives this notification.
        const std::lock_guard guard(wakeMutex);
        running = false;
        wakeCondition.notifyAll();
    }
    if (thread) {
        thread->join();
        thread.reset();
    }
}

RawSound* DesktopOpenALSoundSystem::addRawSound(int rate, int channels, double leadSeconds)
{
    if (!waitForHandshake())
        return nullptr;
    RawSound* sound;
    {
        const std::lock_guard guard(requestLock);
        // A channels value above 1 means stereo, so 0, 1 or a negative count all give mono.
        sound = new RawSound(rate, channels > 1, leadSeconds);
        newRawSounds.emplace_back(sound);
    }
    wakeThread();
    return sound;
}

void DesktopOpenALSoundSystem::soundThread(void* module)
{
    auto* self = static_cast<DesktopOpenALSoundSystem*>(module);
    self->running = true;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    // openDevice answers the handshake in both cases, so returning here leaves no caller waiting.
    if (!self->openDevice())
        return;
    self->runTicks();
    self->closeDevice();
}

bool DesktopOpenALSoundSystem::openDevice()
{
    // A null name opens the default device. On any failure the context and device are released and
    // the handshake is answered false.
    device = alcOpenDevice(nullptr);
    if (device) {
        context = alcCreateContext(device, nullptr);
        if (context && !alcMakeContextCurrent(context)) {
            alcDestroyContext(context);
            context = nullptr;
        }
    }
    if (!context) {
        if (device)
            alcCloseDevice(device);
        device = nullptr;
        answerHandshake(false);
        logger->log("Severe error! Could not access audio system.");
        return false;
    }
    // The handshake is answered before EFX setup, so init can return while reverb is still being
    // prepared.
    answerHandshake(true);

    efxAvailable = false;
    effectSlot = 0;
    effect = 0;
    // EFX is optional: without the extension, or after any AL error, efxAvailable stays false and
    // sources are opened with reverb slot 0.
    if (alcIsExtensionPresent(device, "ALC_EXT_EFX")) {
        efx::load();
        efxAvailable = alGetError() == AL_NO_ERROR;
        if (efxAvailable) {
            applyReverb();
            efxAvailable = alGetError() == AL_NO_ERROR;
        }
    }
    return true;
}

void DesktopOpenALSoundSystem::applyReverb()
{
    if (efxAvailable) {
        // The slot and effect are created only on first use. An AL error during creation leaves
        // efxAvailable false, and every later call then skips EFX.
        if (!effect) {
            efx::genAuxiliaryEffectSlots(1, &effectSlot);
            efx::genEffects(1, &effect);
            efx::effecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
            efxAvailable = alGetError() == AL_NO_ERROR;
        }
        if (efxAvailable) {
            for (int value = 0; value < reverbValueCount; ++value)
                efx::effectf(effect, AL_REVERB_DENSITY + value, reverb[value]);
            efx::auxiliaryEffectSloti(effectSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
            efx::auxiliaryEffectSloti(effectSlot, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, AL_FALSE);
            efx::auxiliaryEffectSlotf(effectSlot, AL_EFFECTSLOT_GAIN, 1.0f);
        }
    }
    // Cleared even without EFX, so tick does not call again until the next setReverb.
    reverbChanged = false;
}

void DesktopOpenALSoundSystem::runTicks()
{
    // A start of -1 makes the first pass skip the sleep.
    double lastTickStart = -1.0;
    while (running) {
        const double now = core->timer->getTime();
        if (lastTickStart > 0.0) {
            // Sleeps whatever is left of the tick period. Example: with soundTick 0.02 and 0.005
            // seconds elapsed, rest is 0.015 and Sleep gets 15 ms. A positive rest below 1 ms
            // still sleeps 1 ms.
            const double rest = double(soundTick) - (now - lastTickStart);
            if (rest > 0.0)
                Sleep(rest < 0.001 ? 1 : static_cast<DWORD>(rest * 1000.0 + 0.5));
        }
        // Waits only after an idle tick. A failed tick returns false, so the thread keeps ticking.
        if (guardedTick()) {
            const std::lock_guard guard(wakeMutex);
            if (running && !requestsPending())
                wakeCondition.wait(wakeMutex);
        }
        // Stores the time read before the sleep, so the next rest subtracts this sleep and this
        // tick together and tick starts stay about soundTick apart.
        lastTickStart = now;
    }
}

bool DesktopOpenALSoundSystem::guardedTick()
{
    try {
        return tick();
    } catch (const std::bad_alloc&) {
        // What the tick could not do for want of memory, the next one tries.
        try {
            logger->log("The sound thread ran out of memory; it goes on.");
        } catch (const std::bad_alloc&) {
        }
        return false;
    }
}

bool DesktopOpenALSoundSystem::requestsPending()
{
    const std::lock_guard guard(requestLock);
    // A pending stop is not counted; after an idle tick there is no music for it to stop.
    return !newSounds.empty() || !musicRequests.empty() || !newRawSounds.empty();
}

bool DesktopOpenALSoundSystem::tick()
{
    if (reverbChanged)
        applyReverb();

    const float target = dimTarget;
    // Example: going from 1 to a target of 0.2 drops 0.08 per tick and takes about ten ticks.
    // Rising back climbs only 0.0066 per tick. Within 0.025 of the target the level snaps to it.
    if (std::fabs(dimLevel - target) <= 0.025f)
        dimLevel = target;
    else if (dimLevel > target)
        dimLevel = std::max(dimLevel - 0.08f, target);
    else
        dimLevel = std::min(dimLevel + 0.0066f, target);

    takeRequests();
    // Idle is computed before the updates, so a stream that ends during this tick still counts as
    // activity and the thread does not wait yet.
    const bool idle = musicStreams.empty() && soundStreams.empty() && rawSounds.empty();
    updateMusic();
    updateSounds();
    updateRawSounds();
    return idle;
}

void DesktopOpenALSoundSystem::takeRequests()
{
    std::vector<RCRef<ogg_stream>> sounds;
    std::vector<RCRef<ogg_stream>> requests;
    std::vector<RCRef<RawSound>> raws;
    std::optional<float> stop;
    {
        const std::lock_guard guard(requestLock);
        // Swapping the lists into locals holds requestLock only for the exchange.
        sounds.swap(newSounds);
        requests.swap(musicRequests);
        raws.swap(newRawSounds);
        stop = std::exchange(musicStop, std::nullopt);
    }

    // Opening decodes the headers: it runs outside the request lock.
    const ALuint reverbSlot = efxAvailable ? effectSlot : 0;
    for (RCRef<ogg_stream>& sound : sounds) {
        sound->openFailed = !sound->open(reverbSlot);
        // A sound that failed to open stays listed for 1.5 seconds of ticks before being marked
        // finished. Sounds that opened get -1.
        sound->lingerTime = sound->openFailed ? 1.5f : -1.0f;
        soundStreams.push_back(sound);
    }

    // A stop clears the requests made before it, so it comes first.
    if (stop)
        fadeOutMusic(nullptr, *stop);
    for (RCRef<ogg_stream>& request : requests) {
        auto playing = std::find_if(musicStreams.begin(), musicStreams.end(),
                                    [&](const RCRef<ogg_stream>& music) { return music->name == request->name; });
        // A request for music already playing under the same name does not restart it. The playing
        // stream moves to the requested volume over the fade-in time, and every other music stream
        // fades out.
        if (playing != musicStreams.end()) {
            ogg_stream& music = **playing;
            music.changeVolume(request->volume, request->fadeInTime);
            fadeOutMusic(&music, request->fadeOutTime);
            continue;
        }
        fadeOutMusic(nullptr, request->fadeOutTime);
        // If opening fails the request is dropped, but the fade-out ordered on the line above
        // still applies.
        if (request->open(reverbSlot)) {
            const std::lock_guard guard(requestLock);
            musicStreams.push_back(request);
        }
    }

    rawSounds.insert(rawSounds.end(), raws.begin(), raws.end());
}

void DesktopOpenALSoundSystem::fadeOutMusic(const ogg_stream* kept, float fadeTime)
{
    // A null kept fades out every music stream.
    for (RCRef<ogg_stream>& music : musicStreams) {
        if (music.get() != kept)
            music->fadeOut(fadeTime);
    }
}

void DesktopOpenALSoundSystem::updateMusic()
{
    // Starting and refilling decode: they run outside the request lock, which
    // is taken only to drop the closed streams from the list.
    const float gain = ((dimLevel - 1.0f) * audioVolume + 1.0f) * musicVolume;
    bool closed = false;
    for (RCRef<ogg_stream>& music : musicStreams) {
        // A stream is kept while it plays on, unless it is fading out and its last gain has fallen
        // to 0.01 or less.
        if (playOn(*music, gain) && !(music->state == StreamState::FadeOut && music->lastGain <= 0.01f))
            continue;
        music->close();
        closed = true;
    }
    if (closed) {
        const std::lock_guard guard(requestLock);
        // Removal goes by get_finished, not by the closed flag, so only streams that report
        // finished leave the list.
        removeDone(musicStreams, [](ogg_stream& music) { return music.get_finished(); });
    }
}

void DesktopOpenALSoundSystem::updateSounds()
{
    const float gain = audioVolume;
    removeDone(soundStreams, [&](ogg_stream& sound) {
        // Checks run in order: a failed open only counts down its linger time, a stop request
        // closes the sound at once, and otherwise the sound plays until playOn returns false.
        if (sound.openFailed) {
            sound.lingerTime -= soundTick;
            if (sound.lingerTime > 0.0f)
                return false;
            sound.finished = true;
            return true;
        }
        if (sound.stopRequested) {
            sound.close();
            return true;
        }
        if (playOn(sound, gain))
            return false;
        sound.close();
        return true;
    });
}

void DesktopOpenALSoundSystem::updateRawSounds()
{
    const float gain = audioVolume;
    removeDone(rawSounds, [&](RawSound& raw) {
        // Each raw sound is fed or freed under its own lock, the same lock closeDevice takes.
        const std::lock_guard guard(raw.lock);
        if (!raw.closed) {
            raw.feed(gain);
            return false;
        }
        raw.stopAndFree();
        return true;
    });
}

void DesktopOpenALSoundSystem::closeDevice()
{
    // Runs on the sound thread after runTicks ends. Streams and raw sounds are closed before the
    // context they use is destroyed.
    for (RCRef<ogg_stream>& music : musicStreams)
        music->close();
    for (RCRef<ogg_stream>& sound : soundStreams)
        sound->close();
    for (RCRef<RawSound>& raw : rawSounds) {
        const std::lock_guard guard(raw->lock);
        raw->stopAndFree();
    }
    if (effect)
        efx::deleteEffects(1, &effect);
    if (effectSlot)
        efx::deleteAuxiliaryEffectSlots(1, &effectSlot);
    effect = 0;
    effectSlot = 0;
    // The context is made non-current before it is destroyed, and the device is closed last.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

} // namespace vorel
