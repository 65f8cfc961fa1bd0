/*
 * Tests DesktopOpenALSoundSystem when no audio is available, either because the chosen OpenAL
 * backend does not exist or because the sound thread cannot start. In both cases init returns
 * false and logs one severe line, thread stays null, and playSound, playMusic and addRawSound are
 * expected to give nothing and queue nothing. threadRefused tells the two failures apart.
 */
#include "sound/DesktopOpenALSoundSystem.h"

#include <gtest/gtest.h>

#include "tests/core/NoThreadsCanStart.h"
#include "tests/sound/SoundTestSupport.h"

namespace vorel {
namespace {

// No backend of this name exists, so no device opens.
const bool noDriver = (test::useOpenALDriver("nosuchbackend"), true);

TEST(SoundDeviceMissingTest, InitFailsOnceWithoutAudio)
{
    test::SharedLog log;
    DesktopOpenALSoundSystem module;
    EXPECT_FALSE(module.init());
    EXPECT_FALSE(module.threadRefused);
    // Exactly one line is expected, so a failed init must not log again for each failed step.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Severe error! Could not access audio system."});
    EXPECT_EQ(module.thread, nullptr);
    EXPECT_EQ(module.playSound("tone", 1.0f, false, true), nullptr);
    module.playMusic("long", 1.0f, 1.0f, true);
    EXPECT_TRUE(module.musicRequests.empty());
    EXPECT_EQ(module.addRawSound(44100, 2), nullptr);
}

TEST(SoundDeviceMissingTest, InitFailsWhenTheSoundThreadCannotStart)
{
    test::SharedLog log;
    DesktopOpenALSoundSystem module;
    {
        // The guard refuses thread starts only inside this scope.
        const NoThreadsCanStart refusal;
        EXPECT_FALSE(module.init());
    }
    // With a device available, init reaches the thread start, and the refusal there is recorded in
    // threadRefused.
    EXPECT_TRUE(module.threadRefused);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Severe error! Could not access audio system."});
    EXPECT_EQ(module.thread, nullptr);
    EXPECT_EQ(module.addRawSound(44100, 2), nullptr);
}

} // namespace
} // namespace vorel
