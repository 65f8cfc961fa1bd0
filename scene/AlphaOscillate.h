#pragma once
// Flickers a drawable's alpha with a sine wave from a random phase; it never
// finishes.

#include "scene/IController.h"

namespace vorel {

class Drawable;

class AlphaOscillate : public IController {
public:
    // Draws the random start phase.
    AlphaOscillate(Drawable* element, float amplitude, float speed, float base);
    bool update(float dt) override;
    ControllerType getType() override { return ControllerType::AlphaOscillate; }

private:
    Drawable* element;
    float phase;
    float amplitude;
    float speed;
    float base;
};

} // namespace vorel
