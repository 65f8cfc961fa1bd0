/*
 * Moves an element's scale linearly to a target, snapping to it and finishing when close enough or
 * out of time.
 */
#include "scene/ScaleTo.h"

#include "scene/SceneElement.h"

namespace vorel {

ScaleTo::ScaleTo(SceneElement* element, float targetX, float targetY, float time)
    : targetX(targetX), targetY(targetY), timeLeft(time), element(element)
{
}

bool ScaleTo::update(float dt)
{
    const float dx = targetX - element->getScaleX();
    const float dy = targetY - element->getScaleY();
    if (dx * dx + dy * dy < 0.001f || timeLeft <= 0.0f) {
        element->setScaleX(targetX);
        element->setScaleY(targetY);
        return true;
    }
    // Each step covers dt/timeLeft of the gap: going from 1 to 2 in 2 s with dt 0.5 steps 0.25
    // each time.
    element->setScaleX(element->getScaleX() + dx / timeLeft * dt);
    element->setScaleY(element->getScaleY() + dy / timeLeft * dt);
    timeLeft -= dt;
    return false;
}

} // namespace vorel
