#include "scene/SceneNode.h"

#include "core/ILog.h"
#include "render/IRenderer.h"

#include <algorithm>

namespace vorel {

namespace {

// The walks over a subtree keep the way down on a stack of their own, so no
// depth of nesting can exhaust the thread's stack: one Visit per node on the
// way down, with the index of its next child.
struct Visit {
    SceneNode* node;
    std::size_t next;
    // Whether its children are tested for visibility one by one.
    bool testing = false;
};

} // namespace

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
        collectChildren(r, true);
        break;
    case CullResult::Outside:
        break;
    }
}

void SceneNode::addToRenderList(IRenderer* r)
{
    collectChildren(r, false);
}

// Testing, a child node partly inside is walked testing its children, one
// wholly inside without tests; without testing, every visible descendant is
// added.
void SceneNode::collectChildren(IRenderer* r, bool testing)
{
    std::vector<Visit> path{{this, 0, testing}};
    while (!path.empty()) {
        Visit& visit = path.back();
        if (visit.next >= visit.node->children.size()) {
            path.pop_back();
            continue;
        }
        const bool testingHere = visit.testing;
        SceneElement* child = visit.node->children[visit.next++].get();
        SceneNode* node = child->asNode();
        if (!node) {
            if (testingHere)
                child->collect(r);
            else if (child->isVisible())
                child->addToRenderList(r);
        } else if (node->visible) {
            const CullResult cull = testingHere ? r->testVisibility(node) : CullResult::Inside;
            if (cull != CullResult::Outside)
                path.push_back({node, 0, cull == CullResult::Partial});
        }
    }
}

void SceneNode::update(float dt)
{
    SceneElement::update(dt);
    std::vector<Visit> path{{this, 0}};
    while (!path.empty()) {
        Visit& visit = path.back();
        if (visit.next >= visit.node->children.size()) {
            visit.node->updateBounds();
            path.pop_back();
            continue;
        }
        SceneElement* child = visit.node->children[visit.next++].get();
        if (SceneNode* node = child->asNode()) {
            node->SceneElement::update(dt);
            path.push_back({node, 0});
        } else {
            child->update(dt);
        }
    }
}

void SceneNode::updateBounds()
{
    if (!childBoundsDirty)
        return;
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
    // A child node that only this tree holds gives up its children before it
    // goes, so releasing the tree needs no nested destructors.
    std::vector<RCRef<SceneElement>> released;
    released.swap(children);
    for (const RCRef<SceneElement>& child : released)
        child->setParent(nullptr);
    for (std::size_t i = 0; i < released.size(); ++i) {
        SceneNode* node = released[i]->asNode();
        if (node && node->getRefCount() == 1) {
            for (const RCRef<SceneElement>& child : node->children) {
                child->setParent(nullptr);
                released.push_back(child);
            }
            node->children.clear();
        }
        released[i] = nullptr;
    }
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
