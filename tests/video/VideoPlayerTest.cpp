// The video drawable on a real renderer (SDL's x11 driver under Xvfb) over a
// real archive: the entry as the playback library reads it, the clip, texture
// and first picture made during collection, playing, looping, the fall-back
// from the effect, and videos that cannot be played.

#include "core/DesktopTimer.h"
#include "platform/theoraplayer/TheoraVideoClip.h"
#include "render/DesktopDX9TheoraAudioInterface.h"
#include "render/DesktopDX9TheoraPlayer.h"
#include "sound/DesktopOpenALSoundSystem.h"
#include "tests/video/VideoSceneFixture.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace vorel::test {
namespace {

const std::vector<std::array<std::uint8_t, 3>> threeColours{yuvRed, yuvGreen, yuvBlue};

struct Rgb {
    int r, g, b;
};

// Colour of a texel: converted from Y, U, V when the texture holds them.
Rgb texelColour(const Bgra& texel, bool yuv)
{
    if (!yuv)
        return {texel.r, texel.g, texel.b};
    const double y = 1.164 * (texel.g - 16);
    const double u = texel.r - 128;
    const double v = texel.a - 128;
    auto clamp = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0))); };
    return {clamp(y + 1.596 * v), clamp(y - 0.391 * u - 0.813 * v), clamp(y + 2.018 * u)};
}

// Which of red, green and blue the colour is, by its strongest channel.
char dominant(const Rgb& c)
{
    if (c.r > c.g + 100 && c.r > c.b + 100)
        return 'r';
    if (c.g > c.r + 100 && c.g > c.b + 100)
        return 'g';
    if (c.b > c.r + 100 && c.b > c.g + 100)
        return 'b';
    return '?';
}

class VideoPlayer : public VideoSceneFixture {
protected:
    DesktopDX9TheoraPlayer* addVideo(const std::string& name, bool loop)
    {
        auto* video = new DesktopDX9TheoraPlayer(name, loop);
        video->setX(100.0f);
        video->setY(100.0f);
        video->setWidth(64.0f);
        video->setHeight(64.0f);
        scene->root->addChild(video);
        return video;
    }

    // One frame of the loop: the core's frame count moves on, the scene
    // updates, the renderer collects and draws.
    void frame(float dt)
    {
        ++engineCore.frameCount;
        scene->root->update(dt);
        r->update(dt);
    }

    // Waits until the workers have decoded as far ahead as they can, so that
    // every picture is ready when it is due.
    static void waitForDecoding(DesktopDX9TheoraPlayer* video)
    {
        TheoraVideoClip* clip = video->getClip();
        ASSERT_NE(clip, nullptr);
        for (int i = 0; i < 5000; ++i) {
            if (clip->isEndOfStream() || clip->getReadyFrameCount() == clip->getPrecachedFrameCount())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        FAIL() << "the video is not decoded";
    }

    char pictureOf(DesktopDX9TheoraPlayer* video)
    {
        auto* texture = static_cast<DesktopDX9Texture*>(video->getTexture());
        return dominant(texelColour(texel(texture, 16, 16), video->getRenderFlag()));
    }
};

TEST_F(VideoPlayer, ServesTheEntryFromItsPlaceInTheArchive)
{
    const std::string bytes = encodeTestVideo({.frames = threeColours});
    startScene({{"videos/other", std::string(1000, 'x'), 255}});
    RCRef<DesktopDX9TheoraPlayer> video(new DesktopDX9TheoraPlayer("videos/colours", false));
    EXPECT_EQ(video->size(), bytes.size());
    EXPECT_EQ(video->tell(), 0u);
    EXPECT_EQ(video->description(), "videos/colours");
    EXPECT_EQ(video->getTextureName(), "videos/colours");

    std::string head(10, '\0');
    EXPECT_EQ(video->read(head.data(), 10), 10);
    EXPECT_EQ(head, bytes.substr(0, 10));
    EXPECT_EQ(video->tell(), 10u);

    video->seek(static_cast<unsigned long>(bytes.size() - 4));
    std::string tail(100, '\0');
    EXPECT_EQ(video->read(tail.data(), 100), 4);
    EXPECT_EQ(tail.substr(0, 4), bytes.substr(bytes.size() - 4));
    EXPECT_EQ(video->read(tail.data(), 100), 0);
    EXPECT_EQ(video->tell(), bytes.size());
}

TEST_F(VideoPlayer, BeforeItsFirstUpdateAVideoIsNotDoneAndAtTimeZero)
{
    startScene();
    RCRef<DesktopDX9TheoraPlayer> video(new DesktopDX9TheoraPlayer("videos/colours", false));
    EXPECT_FALSE(video->isDone());
    EXPECT_EQ(video->clipTime(), 0.0f);
    EXPECT_EQ(video->getTexture(), nullptr);
}

TEST_F(VideoPlayer, AVideoAddedAndDrawnInOneFrameShowsItsFirstPicture)
{
    startScene();
    ASSERT_TRUE(r->shaders);
    DesktopDX9TheoraPlayer* video = addVideo("videos/colours", false);
    engineCore.frameCount++;
    r->update(0.0f);
    auto* texture = static_cast<DesktopDX9Texture*>(video->getTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name, "videos/colours");
    EXPECT_EQ(texture->imageWidth, 32);
    EXPECT_EQ(texture->imageHeight, 32);
    EXPECT_FALSE(texture->hasAlpha);
    EXPECT_TRUE(video->getRenderFlag());
    EXPECT_EQ(pictureOf(video), 'r');
    // The effect turns Y, U, V into red on screen.
    const D3DCOLOR drawn = pixels().at(132, 132);
    EXPECT_EQ(dominant({int((drawn >> 16) & 0xFF), int((drawn >> 8) & 0xFF), int(drawn & 0xFF)}), 'r');
    EXPECT_FALSE(video->isDone());
}

TEST_F(VideoPlayer, AVideoPlaysItsPicturesInTimeAndIsDoneAfterTheLast)
{
    startScene();
    DesktopDX9TheoraPlayer* video = addVideo("videos/colours", false);
    frame(0.0f);
    EXPECT_EQ(pictureOf(video), 'r');
    waitForDecoding(video);
    frame(0.1f);
    EXPECT_NEAR(video->clipTime(), 0.1f, 1e-5f);
    EXPECT_EQ(pictureOf(video), 'g');
    frame(0.1f);
    EXPECT_EQ(pictureOf(video), 'b');
    frame(0.1f);
    EXPECT_TRUE(video->isDone());
    frame(0.5f);
    // The last picture stays.
    EXPECT_EQ(pictureOf(video), 'b');
    EXPECT_NEAR(video->clipTime(), 0.3f, 1e-5f);
}

TEST_F(VideoPlayer, ALoopingVideoKeepsRestarting)
{
    startScene();
    DesktopDX9TheoraPlayer* video = addVideo("videos/colours", true);
    frame(0.0f);
    std::string seen(1, pictureOf(video));
    for (int i = 0; i < 8; ++i) {
        waitForDecoding(video);
        frame(0.1f);
        seen += pictureOf(video);
        EXPECT_FALSE(video->isDone());
    }
    EXPECT_EQ(seen, "rgbrgbrgb");
    EXPECT_LT(video->clipTime(), 0.3f);
}

TEST_F(VideoPlayer, TwoVideosAdvanceOncePerFrameByTheFirstUpdatedDt)
{
    startScene();
    DesktopDX9TheoraPlayer* first = addVideo("videos/colours", false);
    DesktopDX9TheoraPlayer* second = addVideo("videos/colours", false);
    frame(0.0f);
    waitForDecoding(first);
    waitForDecoding(second);
    ++engineCore.frameCount;
    first->update(0.1f);
    second->update(0.25f);
    EXPECT_NEAR(first->clipTime(), 0.1f, 1e-5f);
    EXPECT_NEAR(second->clipTime(), 0.1f, 1e-5f);
    EXPECT_EQ(pictureOf(second), 'g');
}

TEST_F(VideoPlayer, ALostEffectSwitchesTheVideoToBlueGreenRedPictures)
{
    startScene();
    DesktopDX9TheoraPlayer* video = addVideo("videos/colours", false);
    frame(0.0f);
    ASSERT_TRUE(video->getRenderFlag());
    waitForDecoding(video);
    r->shaders = false;
    ++engineCore.frameCount;
    video->update(0.1f);
    EXPECT_FALSE(video->getRenderFlag());
    auto* texture = static_cast<DesktopDX9Texture*>(video->getTexture());
    const Bgra green = texel(texture, 16, 16);
    EXPECT_EQ(dominant({green.r, green.g, green.b}), 'g');
    r->shaders = true;
}

TEST_F(VideoPlayer, WithoutTheEffectPicturesAreBlueGreenRedFromTheStart)
{
    startScene();
    r->shaders = false;
    DesktopDX9TheoraPlayer* video = addVideo("videos/colours", false);
    frame(0.0f);
    EXPECT_FALSE(video->getRenderFlag());
    EXPECT_EQ(pictureOf(video), 'r');
    r->shaders = true;
}

TEST_F(VideoPlayer, AVideoWithSoundFeedsARawSoundThatClosesWithTheVideo)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    const std::vector<std::array<std::uint8_t, 3>> green(10, yuvGreen);
    startScene({{"videos/tone", encodeTestVideo({.frames = green, .channels = 2, .rate = 44100}), 255}});
    DesktopTimer timer;
    ASSERT_TRUE(timer.start());
    engineCore.timer = &timer;
    DesktopOpenALSoundSystem module;
    ASSERT_TRUE(module.init());
    soundSystem = &module;

    DesktopDX9TheoraPlayer* video = addVideo("videos/tone", false);
    frame(0.0f);
    auto* audio = static_cast<DesktopDX9TheoraAudioInterface*>(video->getClip()->getAudioInterface());
    ASSERT_NE(audio, nullptr);
    RCRef<RawSound> raw = audio->rawSound;
    ASSERT_TRUE(raw);
    EXPECT_TRUE(raw->stereo);
    EXPECT_EQ(raw->rate, 44100);
    waitForDecoding(video);
    // The pictures keep to the sound, which the null device plays in real time.
    for (int i = 0; i < 1000 && !video->isDone(); ++i) {
        frame(0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(video->isDone());
    EXPECT_GT(raw->heardSamples, 0);
    video->removeFromParent();
    {
        std::lock_guard guard(raw->lock);
        EXPECT_TRUE(raw->closed);
    }
    module.shutdown();
    soundSystem = nullptr;
    engineCore.timer = nullptr;
}

// A missing entry (the file system logs it), an entry that is no video and
// one whose picture is larger than a texture can be: the video is done at
// once, keeps time 0 and is never drawn.
TEST_F(VideoPlayer, VideosThatCannotPlayAreDoneAtOnceAndNotDrawn)
{
    startScene({{"videos/noise", std::string(5000, 'x'), 255},
                {"videos/huge", readBytes(VOREL_BAD_INPUTS "/intro-16384x16384.ogv"), 255}});
    for (const char* name : {"videos/missing", "videos/noise", "videos/huge"}) {
        DesktopDX9TheoraPlayer* video = addVideo(name, true);
        frame(0.1f);
        EXPECT_TRUE(video->isDone()) << name;
        EXPECT_EQ(video->clipTime(), 0.0f) << name;
        EXPECT_EQ(video->getTexture(), nullptr) << name;
        video->removeFromParent();
    }
    frame(0.1f);
    EXPECT_EQ(log.count("Video videos/noise cannot be played."), 1);
    EXPECT_EQ(log.count("Video videos/huge cannot be played."), 1);
    EXPECT_EQ(log.count("Video videos/missing cannot be played."), 0);
}

} // namespace
} // namespace vorel::test
