#include "scene/SceneNode.h"

#include "core/ILog.h"
#include "render/IRenderer.h"

#include <algorithm>

namespace vorel {

namespace {

// The walks over a subtree keep the way down on a stack of their own, so no
// depth of nesting can exhaust the thread's stack: each node the walk went
// down through waits there with the index of its next child.
struct Visit {
    SceneNode* node;
    std::size_t next;
};

} // namespace

SceneNode::SceneNode(const std::string& name) : SceneElement(name, true) {}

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
// added. The leaves of a node are handled in one loop; the stack grows only
// on the way down into a child node. Collecting leaves the tree as it is, so
// the walk keeps its place in each child list by pointer.
void SceneNode::collectChildren(IRenderer* r, bool testing)
{
    struct Place {
        const RCRef<SceneElement>* next;
        const RCRef<SceneElement>* end;
        bool testing;
    };
    std::vector<Place> path;
    const RCRef<SceneElement>* next = children.data();
    const RCRef<SceneElement>* end = next + children.size();
    for (;;) {
        SceneNode* down = nullptr;
        CullResult cull = CullResult::Inside;
        while (next != end) {
            SceneElement* child = (next++)->get();
            if (child->isNode()) {
                if (!child->isVisible())
                    continue;
                cull = testing ? r->testVisibility(child) : CullResult::Inside;
                if (cull != CullResult::Outside) {
                    down = static_cast<SceneNode*>(child);
                    break;
                }
            } else if (testing) {
                child->collect(r);
            } else if (child->isVisible()) {
                child->addToRenderList(r);
            }
        }
        if (down) {
            path.push_back({next, end, testing});
            next = down->children.data();
            end = next + down->children.size();
            testing = cull == CullResult::Partial;
        } else if (!path.empty()) {
            next = path.back().next;
            end = path.back().end;
            testing = path.back().testing;
            path.pop_back();
        } else {
            return;
        }
    }
}

// Each node is brought up to date before its children, and its bounds after
// them, as a recursive walk would.
void SceneNode::update(float dt)
{
    SceneElement::update(dt);
    std::vector<Visit> path;
    SceneNode* node = this;
    std::size_t next = 0;
    for (;;) {
        SceneNode* down = nullptr;
        while (next < node->children.size()) {
            SceneElement* child = node->children[next++].get();
            if (child->isNode()) {
                down = static_cast<SceneNode*>(child);
                break;
            }
            child->update(dt);
        }
        if (down) {
            down->SceneElement::update(dt);
            path.push_back({node, next});
            node = down;
            next = 0;
            continue;
        }
        node->updateBounds();
        if (path.empty())
            return;
        node = path.back().node;
        next = path.back().next;
        path.pop_back();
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

// The element contains this node when it is this node or an ancestor. The
// walk up from here looks for it; a walk through the element's subtree takes
// its steps in turn and ends the search once it has seen every node there, so
// the check costs no more than the shorter of the two: a new leaf under a deep
// node, or a deep chain under a new node, costs a step or two.
bool SceneNode::wouldContainItself(const SceneElement* element) const
{
    if (element == this)
        return true;
    if (!element->isNode())
        return false;
    const auto* subtree = static_cast<const SceneNode*>(element);
    if (subtree->children.empty())
        return false;
    // Each node the walk down went through, with the index of its next child.
    std::vector<std::pair<const SceneNode*, std::size_t>> down{{subtree, 0}};
    for (const SceneElement* up = parent; up && !down.empty(); up = up->getParent()) {
        if (up == element)
            return true;
        auto& [node, next] = down.back();
        if (next == node->children.size()) {
            down.pop_back();
            continue;
        }
        const SceneElement* child = node->children[next++].get();
        if (child->isNode())
            down.emplace_back(static_cast<const SceneNode*>(child), 0);
    }
    return false;
}

void SceneNode::addChild(SceneElement* child)
{
    if (wouldContainItself(child)) {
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
        if (released[i]->isNode() && released[i]->getRefCount() == 1) {
            auto* node = static_cast<SceneNode*>(released[i].get());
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
