/*
 * Wraps one loaded animation. setAnimation builds it from its name and keeps it only when it has
 * frames; every other member forwards to it, or answers a default when there is none.
 * framesRequested records whether the animation was asked to precache its frames: update asks on
 * the first visible update, and play asks again whenever the sprite is visible. When update
 * reports a frame change, the cached texture is dropped so the renderer looks up the new frame's
 * texture.
 */
#include "scene/AnimatedSprite.h"

#include "render/IRenderer.h"
#include "scene/StandardAnimation.h"

namespace vorel {

namespace {
// A static empty name, so the references returned when there is no animation stay valid.
const std::string noName;
}

AnimatedSprite::AnimatedSprite(const std::string& name, const std::string& animationName) : Drawable(name)
{
    setAnimation(animationName);
}

AnimatedSprite::~AnimatedSprite() = default;

void AnimatedSprite::addToRenderList(IRenderer* r)
{
    // Without an animation there is no frame to show, not even an empty quad.
    if (animation)
        r->addDrawable(this);
}

const std::string& AnimatedSprite::getTextureName()
{
    return animation ? animation->getTextureName() : noName;
}

void AnimatedSprite::requestFrames()
{
    animation->precache();
    framesRequested = true;
}

void AnimatedSprite::setAnimation(const std::string& animationName)
{
    // Built before anything changes, so a throwing load or an animation without frames leaves the
    // sprite as it was.
    const RCRef<StandardAnimation> loaded(new StandardAnimation(animationName));
    if (loaded->getLengthInFrames() < 1)
        return;
    // Frames are requested immediately only for a playing animation on a visible sprite; otherwise
    // the first visible update requests them.
    if (loaded->isPlaying() && visible) {
        loaded->precache();
        framesRequested = true;
    } else {
        framesRequested = false;
    }
    animation = loaded.get();
}

void AnimatedSprite::update(float dt)
{
    // The base update runs first, even for a hidden sprite or one without an animation.
    SceneElement::update(dt);
    if (!animation || !visible)
        return;
    if (!framesRequested)
        requestFrames();
    // A frame change drops the texture, so the next frame's texture is looked up by name.
    if (animation->update(dt))
        setTexture(nullptr);
}

void AnimatedSprite::play()
{
    if (!animation)
        return;
    // A hidden sprite does not load frames on play; its first visible update does.
    if (visible)
        requestFrames();
    animation->play();
}

void AnimatedSprite::pause()
{
    if (animation)
        animation->pause();
}

void AnimatedSprite::finish()
{
    if (animation)
        animation->finish();
}

void AnimatedSprite::precache()
{
    if (animation)
        requestFrames();
}

int AnimatedSprite::getFrame()
{
    return animation ? animation->getFrame() : 0;
}

void AnimatedSprite::setFrame(int frame)
{
    if (animation)
        animation->setFrame(frame);
}

float AnimatedSprite::getTime()
{
    return animation ? animation->getTime() : 0.0f;
}

void AnimatedSprite::setTime(float time)
{
    if (animation)
        animation->setTime(time);
}

int AnimatedSprite::getLengthInFrames()
{
    return animation ? animation->getLengthInFrames() : 0;
}

float AnimatedSprite::getLengthInTime()
{
    return animation ? animation->getLengthInTime() : 0.0f;
}

bool AnimatedSprite::isLooping()
{
    return animation && animation->isLooping();
}

void AnimatedSprite::setLooping(bool looping)
{
    if (animation)
        animation->setLooping(looping);
}

bool AnimatedSprite::isAnimationFinished()
{
    return !animation || animation->isFinished();
}

const std::string& AnimatedSprite::getAnimationName()
{
    return animation ? animation->getName() : noName;
}

} // namespace vorel
