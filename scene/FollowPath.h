#pragma once
// Walks an element along a path of scene points at a speed in pixels per
// second; a frame's distance budget carries across points. The points are
// written into the element's local position, so the walker is expected to be
// a direct child of the scene root.

#include "scene/IController.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <vector>

namespace vorel {

class SceneElement;

class FollowPath : public IController {
public:
    FollowPath(SceneElement* element, const std::vector<glm::ivec2>& points, float speed);
    // Finishes once the element stands on the last point.
    bool update(float dt) override;
    ControllerType getType() override { return ControllerType::FollowPath; }

    float getSpeed() const { return speed; }
    void setSpeed(float value) { speed = value; }
    const std::vector<glm::ivec2>& getPoints() const { return points; }

private:
    SceneElement* element;
    std::vector<glm::ivec2> points;
    std::size_t cursor = 0;
    float speed;
};

} // namespace vorel
