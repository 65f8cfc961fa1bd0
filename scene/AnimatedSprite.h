#pragma once
// A drawable that shows the current frame of a frame animation; it drops its
// texture at every frame change so the renderer resolves the new frame's one.

#include "scene/Drawable.h"
#include "scene/IAnimation.h"

#include <string>

namespace vorel {

class AnimatedSprite : public Drawable {
public:
    // Throws what the animation's loading throws (malformed document).
    AnimatedSprite(const std::string& name, const std::string& animationName);
    ~AnimatedSprite() override;

    // Only a sprite with an animation is drawn.
    void addToRenderList(IRenderer* r) override;
    void update(float dt) override;
    ITexture* getTexture() override { return texture.get(); }
    void setTexture(ITexture* newTexture) override { texture = newTexture; }
    // The current frame's texture name; empty without an animation.
    const std::string& getTextureName() override;

    // Switches to the animation of that name when it has frames; otherwise the
    // sprite keeps its animation. A malformed document throws and changes nothing.
    void setAnimation(const std::string& animationName);
    IAnimation* getAnimation() const { return animation.get(); }
    bool areFramesRequested() const { return framesRequested; }

    // Forwarders to the animation; without one they do nothing and answer
    // 0, false, true (finished) or the empty name.
    void play();
    void pause();
    void finish();
    void precache();
    int getFrame();
    void setFrame(int frame);
    float getTime();
    void setTime(float time);
    int getLengthInFrames();
    float getLengthInTime();
    bool isLooping();
    void setLooping(bool looping);
    bool isAnimationFinished();
    const std::string& getAnimationName();

private:
    void requestFrames();

    RCRef<IAnimation> animation;
    RCRef<ITexture> texture;
    bool framesRequested = false;
};

} // namespace vorel
