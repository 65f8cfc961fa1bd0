#pragma once
// Base of everything in the scene tree: a local placement relative to the
// parent node, the world placement and bounds computed from it (deferred
// through the dirty flag), and the element's ordered list of controllers.

#include "core/RCBase.h"
#include "scene/IController.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace vorel {

class IRenderer;
class SceneNode;

class SceneElement : public RCBase {
public:
    explicit SceneElement(const std::string& name);
    ~SceneElement() override;

    // Offers the element to the renderer's draw list when visible and not culled.
    virtual void collect(IRenderer* r);
    virtual void addToRenderList(IRenderer* r);
    // Recomputes the world placement when dirty, then runs the controllers.
    virtual void update(float dt);
    virtual void updateTransform();
    // Whether the element is a SceneNode: lets the walks over a tree tell
    // nodes from leaves without a cast or a call.
    bool isNode() const { return sceneNode; }

    // Attaching or detaching recomputes the world placement at once.
    void setParent(SceneNode* newParent);
    SceneNode* getParent() const { return parent; }
    void removeFromParent();

    void markDirty() { dirty = true; }
    bool isDirty() const { return dirty; }
    const std::string& getName() const { return name; }

    glm::vec2 getWorldPosition() const { return worldPosition; }
    glm::vec2 getWorldScale() const { return worldScale; }
    glm::vec2 getWorldSize() const { return worldSize; }
    float getMinX() const { return minX; }
    float getMinY() const { return minY; }
    float getMaxX() const { return maxX; }
    float getMaxY() const { return maxY; }

    // Placement accessors; every setter marks the element dirty.
    float getX() const { return x; }
    float getY() const { return y; }
    float getZ() const { return z; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    bool isVisible() const { return visible; }
    float getOffsetX() const { return offsetX; }
    float getOffsetY() const { return offsetY; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    void setX(float value);
    void setY(float value);
    void setZ(float value);
    void setWidth(float value);
    void setHeight(float value);
    void setVisible(bool value);
    void setOffsetX(float value);
    void setOffsetY(float value);
    void setScaleX(float value);
    void setScaleY(float value);
    void move(float dx, float dy);

    // Controllers run in list order once per update; finished ones are dropped.
    void addController(IController* controller);
    void removeControllers(ControllerType type);
    const std::vector<RCRef<IController>>& getControllers() const { return controllers; }
    // Replaces a running move or path walk by a move to (x, y) in time seconds.
    void moveTo(float targetX, float targetY, float time);
    // Replaces a running scale by one to (x, y) in time seconds.
    void scaleTo(float targetX, float targetY, float time);

protected:
    SceneElement(const std::string& name, bool sceneNode);

    void runControllers(float dt);
    // World scale and position from the parent's (or the local values alone).
    void computeWorldScaleAndPosition();

    bool dirty = true;
    const bool sceneNode;
    std::string name;
    glm::vec2 worldScale{0.0f, 0.0f};
    glm::vec2 worldPosition{0.0f, 0.0f};
    glm::vec2 worldSize{0.0f, 0.0f};
    float x = 0.0f, y = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    float width = 0.0f, height = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    float z = 0.0f;
    bool visible = true;
    SceneNode* parent = nullptr;
    std::vector<RCRef<IController>> controllers;
};

} // namespace vorel
