/*
 * Keeps each element's world placement in step with its local values and its parent: setters only
 * mark the element dirty, update recomputes the transform before running the controllers, and a
 * recompute flags the parent node's child bounds as stale. The element owns its controllers in a
 * list that runs in order and drops each one whose update reports it has finished.
 */
#include "scene/SceneElement.h"

#include "render/IRenderer.h"
#include "scene/MoveTo.h"
#include "scene/ScaleTo.h"
#include "scene/SceneNode.h"

#include <algorithm>

namespace vorel {

SceneElement::SceneElement(const std::string& name) : SceneElement(name, false) {}

SceneElement::SceneElement(const std::string& name, bool sceneNode) : sceneNode(sceneNode), name(name) {}

SceneElement::~SceneElement() = default;

void SceneElement::collect(IRenderer* r)
{
    // A hidden element skips the visibility test altogether.
    if (visible && r->testVisibility(this) != CullResult::Outside)
        addToRenderList(r);
}

void SceneElement::addToRenderList(IRenderer*) {}

void SceneElement::update(float dt)
{
    if (dirty)
        updateTransform();
    runControllers(dt);
}

void SceneElement::runControllers(float dt)
{
    // Each controller is updated inside the erase, in list order, and one that returns true is
    // removed in the same pass.
    std::erase_if(controllers, [dt](const RCRef<IController>& c) { return c->update(dt); });
}

void SceneElement::computeWorldScaleAndPosition()
{
    if (parent) {
        const glm::vec2 parentScale = parent->getWorldScale();
        const glm::vec2 parentPosition = parent->getWorldPosition();
        worldScale = {scaleX * parentScale.x, scaleY * parentScale.y};
        // The local position is scaled by the parent's world scale: a parent at x 10 with scale 2
        // puts a child at local x 5 at world x 20.
        worldPosition = {parentPosition.x + parentScale.x * x, parentPosition.y + parentScale.y * y};
    } else {
        worldScale = {scaleX, scaleY};
        worldPosition = {x, y};
    }
}

void SceneElement::updateTransform()
{
    computeWorldScaleAndPosition();
    worldSize = {width * worldScale.x, height * worldScale.y};
    const glm::vec2 corner = worldPosition + worldSize;
    const float shiftX = offsetX * worldScale.x;
    const float shiftY = offsetY * worldScale.y;
    // The min and max keep the bounds ordered under a negative size or scale, and the offset,
    // scaled as well, shifts them: world x 20, width 10, scale 2 and offset 5 give minX 10 and
    // maxX 30.
    minX = std::min(worldPosition.x, corner.x) - shiftX;
    maxX = std::max(worldPosition.x, corner.x) - shiftX;
    minY = std::min(worldPosition.y, corner.y) - shiftY;
    maxY = std::max(worldPosition.y, corner.y) - shiftY;
    if (parent)
        parent->markChildBoundsDirty();
    dirty = false;
}

void SceneElement::setParent(SceneNode* newParent)
{
    parent = newParent;
    updateTransform();
}

void SceneElement::removeFromParent()
{
    if (parent)
        parent->removeChild(this);
}

void SceneElement::setX(float value) { x = value; markDirty(); }
void SceneElement::setY(float value) { y = value; markDirty(); }
void SceneElement::setZ(float value) { z = value; markDirty(); }
void SceneElement::setWidth(float value) { width = value; markDirty(); }
void SceneElement::setHeight(float value) { height = value; markDirty(); }
void SceneElement::setVisible(bool value) { visible = value; markDirty(); }
void SceneElement::setOffsetX(float value) { offsetX = value; markDirty(); }
void SceneElement::setOffsetY(float value) { offsetY = value; markDirty(); }
void SceneElement::setScaleX(float value) { scaleX = value; markDirty(); }
void SceneElement::setScaleY(float value) { scaleY = value; markDirty(); }

void SceneElement::move(float dx, float dy)
{
    x += dx;
    y += dy;
    markDirty();
}

void SceneElement::addController(IController* controller)
{
    // From here on the element's list holds the controller.
    controllers.emplace_back(controller);
}

void SceneElement::removeControllers(ControllerType type)
{
    std::erase_if(controllers, [type](const RCRef<IController>& c) { return c->getType() == type; });
}

void SceneElement::moveTo(float targetX, float targetY, float time)
{
    removeControllers(ControllerType::MoveTo);
    // A running path walk is dropped too, so the new move is the only one left to set the
    // position.
    removeControllers(ControllerType::FollowPath);
    addController(new MoveTo(this, targetX, targetY, time));
}

void SceneElement::scaleTo(float targetX, float targetY, float time)
{
    removeControllers(ControllerType::ScaleTo);
    addController(new ScaleTo(this, targetX, targetY, time));
}

} // namespace vorel
