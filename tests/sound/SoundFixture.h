#pragma once
// A sound module whose device a test opens on its own thread (OpenAL's null
// backend), over the archive of soundEntries(), with helpers to read OpenAL
// state and to wait for playback.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sound/DesktopOpenALSoundSystem.h"
#include "tests/sound/SoundTestSupport.h"

namespace vorel::test {

inline ALint sourceInt(ALuint source, ALenum parameter)
{
    ALint value = 0;
    alGetSourcei(source, parameter, &value);
    return value;
}

inline float sourceGain(ALuint source)
{
    ALfloat value = 0.0f;
    alGetSourcef(source, AL_GAIN, &value);
    return value;
}

// Polls done every few milliseconds for up to ten seconds; whether it came true.
template <class Done>
bool eventually(Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class SoundFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module.openDevice());
        log.clear();
    }
    void TearDown() override
    {
        if (module.device)
            module.closeDevice();
    }

    // Ticks until done, at most limit times; the ticks it took, or limit + 1.
    template <class Done>
    int ticksUntil(Done done, int limit = 1000)
    {
        for (int ticks = 1; ticks <= limit; ++ticks) {
            module.tick();
            if (done())
                return ticks;
        }
        return limit + 1;
    }

    SharedLog log;
    SoundArchive archive{soundEntries()};
    DesktopOpenALSoundSystem module;
};

} // namespace vorel::test
