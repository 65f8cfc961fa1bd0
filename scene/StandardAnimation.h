#pragma once
// The frame animation read from an "anm" archive entry: a JSON object with
// "loop", "frames" (each with "duration" and "name") and an optional "play".

#include "scene/AnimationFrame.h"
#include "scene/IAnimation.h"

#include <string>
#include <vector>

namespace vorel {

class StandardAnimation : public IAnimation {
public:
    // Reads entry name of type "anm"; a missing entry gives no frames. A
    // malformed document throws an exception derived from std::invalid_argument.
    explicit StandardAnimation(const std::string& name);

    bool update(float dt) override;
    const std::string& getTextureName() override;
    int getFrame() override { return frame; }
    int getLengthInFrames() override { return static_cast<int>(frames.size()); }
    float getTime() override { return time; }
    // Wraps any time, also a negative one, into the animation.
    void setTime(float t) override;
    // Wraps any index, also a negative one, into the frames.
    void setFrame(int index) override;
    float getLengthInTime() override { return length; }
    const std::string& getName() override { return name; }
    bool isFinished() override { return finished; }
    void finish() override;
    void play() override;
    void pause() override { playing = false; }
    void precache() override;
    bool isLooping() override { return loop; }
    void setLooping(bool looping) override { loop = looping; }

    bool isPlaying() const { return playing; }
    const std::vector<AnimationFrame>& getFrames() const { return frames; }

private:
    int frameCount() const { return static_cast<int>(frames.size()); }
    // Steps the frame forward, wrapping the time, until it contains the time.
    // Returns whether the frame moved.
    bool seekTime();
    bool updateLooping(float dt);
    bool updateOnce(float dt);
    void requestFrame(int index);
    bool takeChanged();

    bool playing = true;
    std::string name;
    float time = 0.0f;
    int frame = 0;
    float length = 0.0f;
    bool loop = false;
    bool changed = false;
    bool finished = false;
    std::vector<AnimationFrame> frames;
};

// Requests every frame texture of the named animation without keeping it.
void prefetchAnimation(const std::string& name);

} // namespace vorel
