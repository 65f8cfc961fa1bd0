/*
 * Steps alpha by a fixed rate on each update, and puts it on the target once the time is spent.
 */
#include "scene/FadeTo.h"

#include "scene/Drawable.h"

namespace vorel {

FadeTo::FadeTo(Drawable* element, float targetAlpha, float time)
    : targetAlpha(targetAlpha), timeLeft(time), rate((targetAlpha - element->getAlpha()) / time), element(element)
{
}

bool FadeTo::update(float dt)
{
    element->setAlpha(element->getAlpha() + rate * dt);
    timeLeft -= dt;
    if (timeLeft <= 0.0f) {
        // Setting the target here removes any overshoot from the last step.
        element->setAlpha(targetAlpha);
        return true;
    }
    return false;
}

} // namespace vorel
