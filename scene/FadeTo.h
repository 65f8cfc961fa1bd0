#pragma once
// Fades a drawable's alpha to a target at a constant rate in a given time.

#include "scene/IController.h"

namespace vorel {

class Drawable;

class FadeTo : public IController {
public:
    FadeTo(Drawable* element, float targetAlpha, float time);
    bool update(float dt) override;
    ControllerType getType() override { return ControllerType::FadeTo; }

private:
    float targetAlpha;
    float timeLeft;
    float rate;
    Drawable* element;
};

} // namespace vorel
