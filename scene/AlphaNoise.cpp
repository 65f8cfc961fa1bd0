/*
 * Drives a drawable's alpha from simplex noise sampled along a line through the origin at a random
 * angle, moving along it by speed per unit of dt from a random start. The alpha is base plus
 * amplitude times the noise, clamped. noise samples the same function along the x axis.
 */
#include "scene/AlphaNoise.h"

#include "scene/CentredRandom.h"
#include "scene/Drawable.h"

#include <glm/gtc/noise.hpp>

#include <cmath>

namespace vorel {

AlphaNoise::AlphaNoise(Drawable* element, float amplitude, float speed, float base)
    : element(element), amplitude(amplitude), speed(speed), base(base)
{
    position = centredRandom() * 1000.0f;
    const float angle = centredRandom() * 3.14f;
    cosine = std::cos(angle);
    sine = std::sin(angle);
}

bool AlphaNoise::update(float dt)
{
    const float n = glm::simplex(glm::vec2(position * cosine, position * sine));
    element->setAlpha(clampAlpha(base + amplitude * n));
    position += speed * dt;
    return false;
}

float noise(float t)
{
    return glm::simplex(glm::vec2(t, 0.0f));
}

} // namespace vorel
