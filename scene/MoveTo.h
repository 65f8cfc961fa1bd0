#pragma once
// Moves an element to a target at constant velocity in a given time.

#include "scene/IController.h"

namespace vorel {

class SceneElement;

class MoveTo : public IController {
public:
    // The velocity comes from the element's current local position; a time of
    // 0 or less puts the element on the target at the first update.
    MoveTo(SceneElement* element, float targetX, float targetY, float time);
    bool update(float dt) override;
    ControllerType getType() override { return ControllerType::MoveTo; }

private:
    float targetX, targetY;
    float velocityX, velocityY;
    float timeLeft;
    SceneElement* element;
};

} // namespace vorel
