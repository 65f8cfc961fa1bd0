#pragma once
// One frame of a frame animation: its texture name, how long it shows and when
// it starts, counted from the beginning of the animation.

#include <string>

namespace vorel {

class AnimationFrame {
public:
    AnimationFrame(const std::string& name, float duration, float start);
    AnimationFrame(const AnimationFrame&) = default;
    AnimationFrame& operator=(const AnimationFrame&) = default;
    virtual ~AnimationFrame() = default;

    const std::string& getName() const { return name; }
    float getDuration() const { return duration; }
    float getStart() const { return start; }
    // True when start <= time < start + duration.
    bool contains(float time) const;

private:
    std::string name;
    float duration;
    float start;
};

} // namespace vorel
