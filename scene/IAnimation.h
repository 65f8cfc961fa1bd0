#pragma once
// A frame animation as an animated sprite drives it: its own clock, the
// current frame's texture name, and requests for frame textures ahead of use.

#include "core/RCBase.h"

#include <string>

namespace vorel {

class IAnimation : public RCBase {
public:
    ~IAnimation() override = default;
    // Advances the clock; true when the frame changed or a change was pending.
    virtual bool update(float dt) = 0;
    virtual const std::string& getTextureName() = 0;
    virtual int getFrame() = 0;
    virtual int getLengthInFrames() = 0;
    virtual float getTime() = 0;
    virtual void setTime(float time) = 0;
    virtual void setFrame(int frame) = 0;
    virtual float getLengthInTime() = 0;
    virtual const std::string& getName() = 0;
    virtual bool isFinished() = 0;
    virtual void finish() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Asks the renderer to load the frame textures still to come.
    virtual void precache() = 0;
    virtual bool isLooping() = 0;
    virtual void setLooping(bool looping) = 0;
};

} // namespace vorel
