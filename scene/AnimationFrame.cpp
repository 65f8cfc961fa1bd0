/*
 * Holds a frame's values as given. contains uses a half-open interval, so two consecutive frames
 * never both claim the time where one ends and the next starts.
 */
#include "scene/AnimationFrame.h"

namespace vorel {

AnimationFrame::AnimationFrame(const std::string& name, float duration, float start)
    : name(name), duration(duration), start(start)
{
}

bool AnimationFrame::contains(float time) const
{
    return start <= time && time < start + duration;
}

} // namespace vorel
