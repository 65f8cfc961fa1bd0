#pragma once
// A sound module started through init, with its sound thread paced by a
// desktop timer, over the archive of soundEntries().

#include <gtest/gtest.h>

#include <mutex>

#include "core/Core.h"
#include "core/DesktopTimer.h"
#include "sound/DesktopOpenALSoundSystem.h"
#include "tests/sound/SoundFixture.h"

namespace vorel::test {

class SoundThreadFixture : public testing::Test {
protected:
    SoundThreadFixture() : engine(&timer), previousCore(core) { core = &engine; }
    ~SoundThreadFixture() override { core = previousCore; }

    void SetUp() override
    {
        ASSERT_TRUE(timer.start());
        ASSERT_TRUE(module.init());
        log.clear();
    }
    void TearDown() override { module.shutdown(); }

    // The number of music streams, read as the main thread may.
    std::size_t musicCount()
    {
        const std::lock_guard guard(module.requestLock);
        return module.musicStreams.size();
    }

    SharedLog log;
    SoundArchive archive{soundEntries()};
    DesktopTimer timer;
    Core engine;
    Core* previousCore;
    DesktopOpenALSoundSystem module;
};

} // namespace vorel::test
