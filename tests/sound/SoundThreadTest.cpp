/*
 * Tests the sound module's own thread over the null OpenAL backend, so no audio device is needed.
 * Requests return at once and the thread acts on them later, so each check polls with eventually.
 * Some tests read the module's queues under requestLock, as the main thread would, and one feeds a
 * RawSound through its lock, chunks and closed fields.
 */
#include "tests/data/NoMemoryFileSystem.h"
#include "tests/sound/SoundThreadFixture.h"

#include <thread>

namespace vorel {
namespace {

// The comma expression runs the call at namespace scope during static initialisation, before any
// test's init opens OpenAL.
const bool nullDriver = (test::useOpenALDriver("null"), true);

using test::eventually;

class SoundThreadTest : public test::SoundThreadFixture {};

TEST_F(SoundThreadTest, WakesForEachSoundAfterFallingIdle)
{
    // Waiting for each sound to finish lets the thread fall idle before the next request.
    for (int round = 0; round < 3; ++round) {
        RCRef<ISound> sound = module.playSound("tone", 1.0f, false, true);
        ASSERT_TRUE(sound);
        EXPECT_TRUE(eventually([&] { return sound->get_finished(); })) << round;
    }
    // Even a missing entry returns a sound that finishes; the failure only shows in the log.
    RCRef<ISound> missing = module.playSound("missing", 1.0f, false, true);
    EXPECT_TRUE(eventually([&] { return missing->get_finished(); }));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Could not open missing"});
}

// A tick that runs out of memory (here opening a sound) is logged, and the
// thread plays on.
TEST_F(SoundThreadTest, ATickShortOfMemoryIsLoggedAndTheThreadGoesOn)
{
    IFileSystem* files = fileSystem;
    test::NoMemoryFileSystem failing(*files, "tone");
    // The failing wrapper replaces the global file system, which must be restored before the next
    // play.
    fileSystem = &failing;
    module.playSound("tone", 1.0f, false, true);
    EXPECT_TRUE(eventually([&] { return log.count("The sound thread ran out of memory; it goes on.") == 1; }));
    fileSystem = files;
    RCRef<ISound> next = module.playSound("tone", 1.0f, false, true);
    ASSERT_TRUE(next);
    EXPECT_TRUE(eventually([&] { return next->get_finished(); }));
}

TEST_F(SoundThreadTest, MusicFadesOutOnStop)
{
    module.playMusic("long", 0.1f, 1.0f, true);
    ASSERT_TRUE(eventually([&] { return musicCount() == 1; }));
    module.stopMusic(0.1f);
    EXPECT_TRUE(eventually([&] { return musicCount() == 0; }));
}

TEST_F(SoundThreadTest, CallersOnSeveralThreadsShareTheModule)
{
    std::vector<std::thread> callers;
    // One vector per caller, so no two threads push to the same container.
    std::vector<RCRef<ISound>> sounds[3];
    for (int caller = 0; caller < 3; ++caller) {
        callers.emplace_back([&, caller] {
            for (int i = 0; i < 20; ++i) {
                // Only caller 0 passes true as the last argument.
                RCRef<ISound> sound = module.playSound(i % 2 ? "long" : "tone", 0.5f, i % 3 == 0, caller == 0);
                sound->stop();
                sounds[caller].push_back(sound);
                module.playMusic(i % 2 ? "long" : "tone", 0.05f, 1.0f, true);
                module.dimMusic(i % 2 ? 0.5f : 1.0f);
                module.setAudioVolume(0.8f);
                module.setMusicVolume(0.9f);
                module.setReverbDecayTime(static_cast<float>(i));
                module.stopMusic(0.02f);
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    // Music requested after a stop still starts; stop once all are taken.
    ASSERT_TRUE(eventually([&] {
        const std::lock_guard guard(module.requestLock);
        return module.musicRequests.empty();
    }));
    // With every request taken, a stop with no fade ends all music.
    module.stopMusic(0.0f);
    for (auto& list : sounds)
        for (RCRef<ISound>& sound : list)
            EXPECT_TRUE(eventually([&] { return sound->get_finished(); }));
    EXPECT_TRUE(eventually([&] { return musicCount() == 0; }));
}

TEST_F(SoundThreadTest, RawSoundFromAProducerIsPlayedAndDropped)
{
    RCRef<RawSound> raw = module.addRawSound(22050, 1);
    ASSERT_TRUE(raw);
    std::thread producer([&] {
        const std::vector<std::int16_t> samples = test::tone(0.05, 22050, 1);
        for (int i = 0; i < 10; ++i) {
            // Each chunk owns a copy of 0.05 s of samples, 1102 at 22050 Hz.
            RawSound::Chunk chunk{std::make_unique<std::int16_t[]>(samples.size()), samples.size()};
            std::copy(samples.begin(), samples.end(), chunk.samples.get());
            // Every push takes the sound's lock, which is also held when the chunks are read.
            const std::lock_guard guard(raw->lock);
            raw->chunks.push_back(std::move(chunk));
        }
        const std::lock_guard guard(raw->lock);
        raw->closed = true;
    });
    producer.join();
    // A count of 1 means only this test still holds the sound, so the module has dropped it.
    EXPECT_TRUE(eventually([&] { return raw->getRefCount() == 1; }));
    const std::lock_guard guard(raw->lock);
    EXPECT_TRUE(raw->chunks.empty());
    // Played out and dropped: no chunk is left and no source is held.
    EXPECT_EQ(raw->source, 0u);
}

} // namespace
} // namespace vorel
