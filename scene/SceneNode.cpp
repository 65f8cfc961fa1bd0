#include "scene/SceneNode.h"

#include "core/ILog.h"
#include "render/IRenderer.h"

#include <algorithm>

namespace vorel {

SceneNode::SceneNode(const std::string& name) : SceneElement(name) {}

SceneNode::~SceneNode()
{
    clearChildren();
}

void SceneNode::collect(IRenderer* r)
{
    if (!visible)
        return;
    switch (r->testVisibility(this)) {
    case CullResult::Inside:
        addToRenderList(r);
        break;
    case CullResult::Partial:
        for (const RCRef<SceneElement>& child : children)
            child->collect(r);
        break;
    case CullResult::Outside:
        break;
    }
}

void SceneNode::addToRenderList(IRenderer* r)
{
    for (const RCRef<SceneElement>& child : children) {
        if (child->isVisible())
            child->addToRenderList(r);
    }
}

void SceneNode::update(float dt)
{
    if (dirty)
        updateTransform();
    runControllers(dt);
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->update(dt);
    if (childBoundsDirty) {
        minX = 1000000.0f;
        minY = 1000000.0f;
        maxX = -100000.0f;
        maxY = -1000000.0f;
        for (const RCRef<SceneElement>& child : children) {
            minX = std::min(minX, child->getMinX());
            minY = std::min(minY, child->getMinY());
            maxX = std::max(maxX, child->getMaxX());
            maxY = std::max(maxY, child->getMaxY());
        }
        childBoundsDirty = false;
    }
}

void SceneNode::updateTransform()
{
    computeWorldScaleAndPosition();
    dirty = false;
    for (const RCRef<SceneElement>& child : children)
        child->markDirty();
    if (parent)
        parent->markChildBoundsDirty();
}

bool SceneNode::isSelfOrAncestor(const SceneElement* element) const
{
    for (const SceneElement* node = this; node; node = node->getParent()) {
        if (node == element)
            return true;
    }
    return false;
}

void SceneNode::addChild(SceneElement* child)
{
    if (isSelfOrAncestor(child)) {
        logger->log("Could not add " + child->getName() + " to " + name + ": it would contain itself.");
        return;
    }
    // Keeps the child alive while it leaves its old node.
    const RCRef<SceneElement> keep(child);
    child->removeFromParent();
    children.push_back(keep);
    child->setParent(this);
    updateTransform();
}

void SceneNode::removeChild(SceneElement* child)
{
    const auto found = std::find(children.begin(), children.end(), child);
    if (found != children.end()) {
        child->setParent(nullptr);
        children.erase(found);
    }
    updateTransform();
}

void SceneNode::clearChildren()
{
    for (const RCRef<SceneElement>& child : children)
        child->setParent(nullptr);
    children.clear();
}

SceneElement* SceneNode::findChild(const std::string& childName) const
{
    for (const RCRef<SceneElement>& child : children) {
        if (child->getName() == childName)
            return child.get();
    }
    return nullptr;
}

} // namespace vorel
