#pragma once
// Scales an element to a target scale in a given time; it reports its end one
// update after the scale has arrived.

#include "scene/IController.h"

namespace vorel {

class SceneElement;

class ScaleTo : public IController {
public:
    ScaleTo(SceneElement* element, float targetX, float targetY, float time);
    bool update(float dt) override;
    ControllerType getType() override { return ControllerType::ScaleTo; }

private:
    float targetX, targetY;
    float timeLeft;
    SceneElement* element;
};

} // namespace vorel
