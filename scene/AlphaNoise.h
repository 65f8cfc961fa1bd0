#pragma once
// Flickers a drawable's alpha with simplex noise along a random straight line
// through the noise plane; it never finishes.

#include "scene/IController.h"

namespace vorel {

class Drawable;

class AlphaNoise : public IController {
public:
    // Draws the random start point and direction.
    AlphaNoise(Drawable* element, float amplitude, float speed, float base);
    bool update(float dt) override;
    ControllerType getType() override { return ControllerType::AlphaNoise; }

private:
    Drawable* element;
    float position;
    float cosine;
    float sine;
    float amplitude;
    float speed;
    float base;
};

// Two-dimensional simplex noise at (t, 0), roughly in [-1, 1].
float noise(float t);

} // namespace vorel
