/*
 * Checks StandardAnimation and AnimatedSprite against animation documents that SetUp writes as
 * JSON, packs into an archive and opens through DesktopVorFileSystem, so each test loads
 * animations by entry name. Tests drive the clock with update, setTime, setFrame, play, pause and
 * finish, then compare frame index, time, finished state and the texture names the recording
 * renderer received. takeRequests empties that record, so each comparison covers only requests
 * made since the previous call.
 */
#include "scene/AnimatedSprite.h"
#include "scene/StandardAnimation.h"
#include "tests/data/DataTestSupport.h"
#include "tests/scene/SceneFixture.h"
#include "data/DesktopVorFileSystem.h"
#include "tools/ArchiveBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorel::test {
namespace {

using Strings = std::vector<std::string>;

// Durations 0.1, 0.1 and 0.2 give frame starts 0, 0.1 and 0.2 and a length of 0.4; most expected
// times below follow from these numbers.
const char* const threeFrames = R"("frames": [{"name": "a", "duration": 0.1}, {"name": "b", "duration": 0.1},
                                              {"name": "c", "duration": 0.2}])";

// Animations packed into an archive by the archive builder, read through the
// archive file system; a recording renderer takes the texture requests.
class Animations : public SceneFixture {
protected:
    // Sources must exist before pack reads the folder, and the archive must be written before the
    // file system opens it. Entries are named by their path under src without .anm, as the
    // hand-added anims/broken entry shows.
    void SetUp() override
    {
        std::filesystem::create_directories(folder.path / "src/anims");
        source("walk", std::string("{\"loop\": true, ") + threeFrames + "}");
        source("once", std::string("{\"loop\": false, ") + threeFrames + "}");
        // Same frames with play false, so it loads stopped and a sprite showing it requests
        // nothing until play.
        source("still", std::string("{\"loop\": true, \"play\": false, ") + threeFrames + "}");
        // One non-looping frame, reported finished as soon as it loads.
        source("single", R"({"loop": false, "frames": [{"name": "only", "duration": 0.5}]})");
        // The middle frame lasts zero, so setTime never lands on it but setFrame can still show
        // it.
        source("blink", R"({"loop": true, "frames": [{"name": "x", "duration": 0.1}, {"name": "y", "duration": 0},
                                                    {"name": "z", "duration": 0.1}]})");
        // Every frame lasts zero, so the total length is zero.
        source("frozen", R"({"loop": true, "frames": [{"name": "x", "duration": 0}, {"name": "y", "duration": 0}]})");
        // No frames, plus an unknown key that loading accepts; a sprite treats the result as
        // having no animation.
        source("empty", R"({"loop": true, "frames": [], "extra": 1})");
        // This and the next two are valid JSON of the wrong shape: no loop flag, a nameless frame,
        // frames as an object.
        source("noloop", R"({"frames": [{"name": "a", "duration": 0.1}]})");
        source("noname", R"({"loop": true, "frames": [{"duration": 0.1}]})");
        source("noframes", R"({"loop": true, "frames": {"name": "a", "duration": 0.1}})");
        // pack returns the writer before writing, so an entry can still be appended.
        ArchiveWriter writer = ArchiveBuilder().pack(folder.path / "src");
        // The builder refuses malformed JSON, so this entry is added by hand.
        writer.add({"anims/broken", zlibCompress("{\"loop\": true,"), ArchiveBuilder::otherType});
        writer.write(folder.file("data.vor"));
        files = std::make_unique<DesktopVorFileSystem>(
            DesktopVorFileSystem::Location{folder.file("data.vor"), folder.file("save")});
    }

    void source(const std::string& name, const std::string& json)
    {
        writeBytes(folder.file("src/anims/" + name + ".anm"), json);
    }

    // Drops the requests made so far and returns them.
    Strings takeRequests() { return std::exchange(renderer.requests, {}); }

    // Receives the message for a missing entry, which is logged rather than thrown.
    RecordingLog log;
    TemporaryFolder folder;
    std::unique_ptr<DesktopVorFileSystem> files;
};

// Frame starts accumulate the earlier durations, and the length is their sum, 0.1 + 0.1 + 0.2 =
// 0.4.
TEST_F(Animations, ReadFromTheArchive)
{
    StandardAnimation walk("anims/walk");
    ASSERT_EQ(walk.getLengthInFrames(), 3);
    EXPECT_FLOAT_EQ(walk.getFrames()[1].getStart(), 0.1f);
    EXPECT_FLOAT_EQ(walk.getFrames()[2].getStart(), 0.2f);
    EXPECT_FLOAT_EQ(walk.getLengthInTime(), 0.4f);
    EXPECT_TRUE(walk.isLooping());
    EXPECT_TRUE(walk.isPlaying());
    EXPECT_FALSE(walk.isFinished());
    EXPECT_EQ(walk.getTextureName(), "a");
    EXPECT_EQ(walk.getName(), "anims/walk");
    // The first update reports the pending change once.
    EXPECT_TRUE(walk.update(0.0f));
    EXPECT_FALSE(walk.update(0.0f));

    EXPECT_FALSE(StandardAnimation("anims/still").isPlaying());
    EXPECT_TRUE(StandardAnimation("anims/single").isFinished());
    EXPECT_EQ(StandardAnimation("anims/empty").getLengthInFrames(), 0);
    // A missing entry gives zero frames and a log line instead of an exception.
    EXPECT_EQ(StandardAnimation("anims/none").getLengthInFrames(), 0);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "Could not open anims/none");
    EXPECT_TRUE(takeRequests().empty());
}

// Only anims/broken is invalid JSON; the other three fail on shape, yet all throw
// std::invalid_argument.
TEST_F(Animations, MalformedDocumentsThrow)
{
    for (const char* name : {"anims/broken", "anims/noloop", "anims/noname", "anims/noframes"})
        EXPECT_THROW(StandardAnimation{name}, std::invalid_argument) << name;
}

TEST_F(Animations, LoopingWrapsAndRequestsTheShownAndNextFrame)
{
    StandardAnimation walk("anims/walk");
    walk.update(0.0f);
    // At 0.25 the clock is in frame 2 (start 0.2), so the shown c and the next frame, wrapping to
    // a, are requested. Adding 0.2 gives 0.45, which wraps by the length 0.4 to 0.05 in frame 0,
    // requesting a and b; a further 0.01 stays in frame 0, so update returns false.
    EXPECT_TRUE(walk.update(0.25f));
    EXPECT_EQ(walk.getFrame(), 2);
    EXPECT_FLOAT_EQ(walk.getTime(), 0.25f);
    EXPECT_EQ(takeRequests(), (Strings{"c", "a"}));
    EXPECT_TRUE(walk.update(0.2f));
    EXPECT_EQ(walk.getFrame(), 0);
    EXPECT_NEAR(walk.getTime(), 0.05f, 1e-6f);
    EXPECT_EQ(takeRequests(), (Strings{"a", "b"}));
    EXPECT_FALSE(walk.update(0.01f));
    EXPECT_FALSE(walk.isFinished());
}

TEST_F(Animations, OneShotStopsOnItsLastFrame)
{
    StandardAnimation once("anims/once");
    once.update(0.0f);
    // 0.5 passes the end at 0.4, so the one-shot stops on frame 2, finishes and requests only c,
    // having no next frame.
    EXPECT_TRUE(once.update(0.5f));
    EXPECT_EQ(once.getFrame(), 2);
    EXPECT_TRUE(once.isFinished());
    EXPECT_EQ(takeRequests(), Strings{"c"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(once.update(0.1f));
        EXPECT_EQ(once.getFrame(), 2);
        EXPECT_TRUE(once.isFinished());
    }
    EXPECT_TRUE(takeRequests().empty());

    // play restarts a finished one-shot from its first frame.
    once.play();
    EXPECT_EQ(once.getFrame(), 0);
    EXPECT_EQ(once.getTime(), 0.0f);
    EXPECT_FALSE(once.isFinished());
    EXPECT_TRUE(once.update(0.0f));
}

// what names the generated test; time goes to setTime, and frame and expectedTime are the
// resulting index and clock.
struct TimeCase {
    const char* what;
    const char* animation;
    float time;
    int frame;
    float expectedTime;
};

class SetTime : public Animations, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(SetTime, WrapsIntoTheAnimation)
{
    const TimeCase& c = GetParam();
    StandardAnimation animation(c.animation);
    animation.update(0.0f);
    animation.setTime(c.time);
    EXPECT_EQ(animation.getFrame(), c.frame);
    EXPECT_NEAR(animation.getTime(), c.expectedTime, 1e-6f);
    // A set time, even past the end of a one-shot, leaves it unfinished with a change pending for
    // the next update.
    EXPECT_FALSE(animation.isFinished());
    EXPECT_TRUE(animation.update(0.0f));
}

// setTime wraps into 0 to 0.4 even for the non-looping once: 0.45 becomes 0.05 in frame 0, and
// -0.05 or -0.45 become 0.35 in frame 2. In blink the zero-length y starts and ends at 0.1, so
// 0.15 falls in z, index 2.
INSTANTIATE_TEST_SUITE_P(Animations, SetTime,
    ::testing::Values(TimeCase{"pastTheEndLooping", "anims/walk", 0.45f, 0, 0.05f},
        TimeCase{"pastTheEndOnce", "anims/once", 0.45f, 0, 0.05f},
        TimeCase{"withinTheFrames", "anims/once", 0.15f, 1, 0.15f},
        TimeCase{"negativeLooping", "anims/walk", -0.05f, 2, 0.35f},
        TimeCase{"negativeOnce", "anims/once", -0.45f, 2, 0.35f},
        TimeCase{"skipsAZeroFrame", "anims/blink", 0.15f, 2, 0.15f}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.what; });

TEST_F(Animations, SetFrameWrapsTheIndex)
{
    StandardAnimation once("anims/once");
    // The index wraps by the frame count and the clock moves to that frame's start: 4 becomes 1 at
    // 0.1, and -1 becomes 2 at 0.2.
    once.setFrame(4);
    EXPECT_EQ(once.getFrame(), 1);
    EXPECT_FLOAT_EQ(once.getTime(), 0.1f);
    once.setFrame(-1);
    EXPECT_EQ(once.getFrame(), 2);
    EXPECT_FLOAT_EQ(once.getTime(), 0.2f);
    EXPECT_FALSE(once.isFinished());
    // A frame of no duration can be shown by index.
    StandardAnimation blink("anims/blink");
    blink.setFrame(1);
    EXPECT_EQ(blink.getTextureName(), "y");
}

TEST_F(Animations, FinishJumpsToTheEnd)
{
    StandardAnimation walk("anims/walk");
    walk.update(0.0f);
    // finish puts the clock at the full length 0.4 on the last frame and marks it finished without
    // stopping playback.
    walk.finish();
    EXPECT_EQ(walk.getFrame(), 2);
    EXPECT_FLOAT_EQ(walk.getTime(), 0.4f);
    EXPECT_TRUE(walk.isFinished());
    EXPECT_TRUE(walk.isPlaying());
    // A looping animation goes on from there and stays finished.
    walk.update(0.1f);
    walk.play();
    EXPECT_EQ(walk.getFrame(), 0);
    EXPECT_TRUE(walk.isFinished());
}

TEST_F(Animations, SingleFrameFinishesAgainOncePlayedThrough)
{
    StandardAnimation single("anims/single");
    // single is finished at load; play clears that, and it finishes again only once the
    // accumulated 0.6 passes its 0.5 duration.
    single.play();
    EXPECT_FALSE(single.isFinished());
    single.update(0.3f);
    EXPECT_FALSE(single.isFinished());
    single.update(0.3f);
    EXPECT_TRUE(single.isFinished());
}

TEST_F(Animations, PausedClockStandsStill)
{
    StandardAnimation walk("anims/walk");
    walk.pause();
    walk.update(0.3f);
    EXPECT_EQ(walk.getFrame(), 0);
    EXPECT_EQ(walk.getTime(), 0.0f);
}

TEST_F(Animations, FramesOfNoLengthDoNotHang)
{
    StandardAnimation frozen("anims/frozen");
    // Each call must return even though the total length is zero.
    frozen.update(0.5f);
    frozen.setTime(3.0f);
    frozen.setFrame(1);
    EXPECT_EQ(frozen.getTextureName(), "y");
}

TEST_F(Animations, PrecacheRequestsTheFramesStillToCome)
{
    StandardAnimation walk("anims/walk"), once("anims/once");
    walk.setFrame(1);
    once.setFrame(1);
    // precache requests from the current frame onward: the looping walk wraps round to a, the
    // one-shot stops at c. prefetchAnimation requests every frame from the first, and nothing for
    // an unknown name.
    walk.precache();
    EXPECT_EQ(takeRequests(), (Strings{"b", "c", "a"}));
    once.precache();
    EXPECT_EQ(takeRequests(), (Strings{"b", "c"}));
    prefetchAnimation("anims/once");
    EXPECT_EQ(takeRequests(), (Strings{"a", "b", "c"}));
    prefetchAnimation("anims/none");
    EXPECT_TRUE(takeRequests().empty());
}

TEST_F(Animations, SpriteRequestsFramesWhenAPlayingAnimationIsSetWhileVisible)
{
    const RCRef<AnimatedSprite> walker(new AnimatedSprite("walker", "anims/walk"));
    // A visible sprite with a playing animation requests all its frames at once.
    EXPECT_TRUE(walker->areFramesRequested());
    EXPECT_EQ(takeRequests(), (Strings{"a", "b", "c"}));
    EXPECT_EQ(walker->getTextureName(), "a");
    EXPECT_EQ(walker->getAnimationName(), "anims/walk");

    const RCRef<AnimatedSprite> still(new AnimatedSprite("still", "anims/still"));
    EXPECT_FALSE(still->areFramesRequested());
    EXPECT_TRUE(takeRequests().empty());
    still->play();
    EXPECT_EQ(takeRequests(), (Strings{"a", "b", "c"}));
}

TEST_F(Animations, SpriteDropsItsTextureAtEveryFrameChange)
{
    const RCRef<AnimatedSprite> walker(new AnimatedSprite("walker", "anims/walk"));
    walker->setTexture(renderer.getTexture("a", false));
    walker->update(0.05f); // the new animation's pending change
    EXPECT_EQ(walker->getTexture(), nullptr);
    walker->setTexture(renderer.getTexture("a", false));
    // At 0.06 the clock is still in frame a, so the texture stays; at 0.11 it reaches b and the
    // texture is dropped.
    walker->update(0.01f);
    EXPECT_NE(walker->getTexture(), nullptr);
    walker->update(0.05f);
    EXPECT_EQ(walker->getTexture(), nullptr);
    EXPECT_EQ(walker->getTextureName(), "b");
}

TEST_F(Animations, InvisibleSpriteKeepsItsFrameAndRequestsWhenShown)
{
    const RCRef<AnimatedSprite> walker(new AnimatedSprite("walker", "anims/still"));
    walker->setVisible(false);
    walker->play();
    // While hidden, update neither advances the clock nor requests anything.
    walker->update(0.15f);
    EXPECT_EQ(walker->getFrame(), 0);
    EXPECT_EQ(walker->getTime(), 0.0f);
    EXPECT_TRUE(takeRequests().empty());
    walker->setVisible(true);
    walker->update(0.15f);
    EXPECT_TRUE(walker->areFramesRequested());
    EXPECT_EQ(walker->getFrame(), 1);
    // Becoming visible while playing requests all three frames; moving to b at 0.15 then requests
    // the shown frame and the next, b and c.
    EXPECT_EQ(takeRequests(), (Strings{"a", "b", "c", "b", "c"}));
}

TEST_F(Animations, SpriteWithoutFramesAnswersNeutrally)
{
    const RCRef<AnimatedSprite> ghost(new AnimatedSprite("ghost", "anims/empty"));
    // An animation without frames is not kept, so queries answer neutrally and control calls
    // request nothing.
    EXPECT_EQ(ghost->getAnimation(), nullptr);
    EXPECT_EQ(ghost->getTextureName(), "");
    EXPECT_EQ(ghost->getAnimationName(), "");
    EXPECT_TRUE(ghost->isAnimationFinished());
    EXPECT_FALSE(ghost->isLooping());
    EXPECT_EQ(ghost->getFrame(), 0);
    EXPECT_EQ(ghost->getLengthInTime(), 0.0f);
    ghost->play();
    ghost->setFrame(2);
    ghost->update(0.1f);
    EXPECT_TRUE(takeRequests().empty());
}

TEST_F(Animations, SpriteKeepsItsAnimationWhenTheNewOneIsUnusable)
{
    const RCRef<AnimatedSprite> walker(new AnimatedSprite("walker", "anims/walk"));
    IAnimation* walk = walker->getAnimation();
    walker->setTexture(renderer.getTexture("a", false));
    // An empty animation is ignored silently and a malformed one throws; either way the sprite
    // keeps walk and its texture.
    walker->setAnimation("anims/empty");
    EXPECT_EQ(walker->getAnimation(), walk);
    EXPECT_THROW(walker->setAnimation("anims/noloop"), std::invalid_argument);
    EXPECT_THROW(walker->setAnimation("anims/broken"), std::invalid_argument);
    EXPECT_EQ(walker->getAnimation(), walk);
    EXPECT_NE(walker->getTexture(), nullptr);
    EXPECT_THROW(AnimatedSprite("other", "anims/broken"), std::invalid_argument);

    walker->setAnimation("anims/once");
    EXPECT_EQ(walker->getAnimationName(), "anims/once");
    EXPECT_NE(walker->getTexture(), nullptr); // dropped at the next update
}

TEST_F(Animations, SceneLooksUpAnimatedSpritesByKind)
{
    const RCRef<AnimatedSprite> walker(new AnimatedSprite("walker", "anims/walk"));
    root().addChild(walker.get());
    // Lookup matches name and kind, so the same name gives null as a static sprite.
    EXPECT_EQ(scene->getAnimatedSprite("walker"), walker.get());
    EXPECT_EQ(scene->getStaticSprite("walker"), nullptr);
}

} // namespace
} // namespace vorel::test
