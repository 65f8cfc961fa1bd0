/*
 * Moves an element by a constant velocity on each update, then puts it exactly on the target once
 * the time runs out.
 */
#include "scene/MoveTo.h"

#include "scene/SceneElement.h"

namespace vorel {

MoveTo::MoveTo(SceneElement* element, float targetX, float targetY, float time)
    : targetX(targetX), targetY(targetY), velocityX((targetX - element->getX()) / time),
      velocityY((targetY - element->getY()) / time), timeLeft(time), element(element)
{
}

bool MoveTo::update(float dt)
{
    element->move(velocityX * dt, velocityY * dt);
    timeLeft -= dt;
    if (timeLeft <= 0.0f) {
        // Setting the target absorbs any overshoot or drift from the last step.
        element->setX(targetX);
        element->setY(targetY);
        return true;
    }
    return false;
}

} // namespace vorel
