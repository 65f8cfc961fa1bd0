/*
 * Sets alpha to base plus amplitude times the sine of a phase, clamped, then advances the phase by
 * speed per unit of dt, starting from a random phase.
 */
#include "scene/AlphaOscillate.h"

#include "scene/CentredRandom.h"
#include "scene/Drawable.h"

#include <cmath>

namespace vorel {

AlphaOscillate::AlphaOscillate(Drawable* element, float amplitude, float speed, float base)
    : element(element), phase(centredRandom() * 1000.0f), amplitude(amplitude), speed(speed), base(base)
{
}

bool AlphaOscillate::update(float dt)
{
    element->setAlpha(clampAlpha(std::sin(phase) * amplitude + base));
    phase += speed * dt;
    return false;
}

} // namespace vorel
