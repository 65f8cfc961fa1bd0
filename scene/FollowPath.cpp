/*
 * Moves an element toward each path point in turn. Each frame spends a distance budget of speed
 * times dt across as many points as it reaches.
 */
#include "scene/FollowPath.h"

#include "scene/SceneElement.h"

#include <glm/geometric.hpp>

namespace vorel {

FollowPath::FollowPath(SceneElement* element, const std::vector<glm::ivec2>& points, float speed)
    : element(element), points(points), speed(speed)
{
}

bool FollowPath::update(float dt)
{
    float budget = speed * dt;
    while (budget > 0.0f) {
        // An empty path finishes at the first update with a positive budget.
        if (cursor >= points.size())
            return true;
        const glm::vec2 target(points[cursor]);
        const glm::vec2 d = target - glm::vec2(element->getX(), element->getY());
        const float dist = glm::length(d);
        // Reaching the point costs its distance, and the rest goes on to the next point: a budget
        // of 10 with the point 4 away leaves 6.
        if (budget >= dist) {
            element->setX(target.x);
            element->setY(target.y);
            budget -= dist;
            ++cursor;
            if (cursor >= points.size())
                return true;
        } else {
            element->move(d.x / dist * budget, d.y / dist * budget);
            return false;
        }
    }
    return false;
}

} // namespace vorel
