#pragma once
// The group element of the scene tree: an ordered list of children and the
// union of their bounds, by which the renderer accepts or rejects a whole
// subtree at once.

#include "scene/SceneElement.h"

#include <string>
#include <vector>

namespace vorel {

// Final: the walks over a tree do a child node's work themselves.
class SceneNode final : public SceneElement {
public:
    explicit SceneNode(const std::string& name);
    ~SceneNode() override;

    void collect(IRenderer* r) override;
    void addToRenderList(IRenderer* r) override;
    void update(float dt) override;
    void updateTransform() override;

    // Moves the element here from any node that held it.
    void addChild(SceneElement* child);
    void removeChild(SceneElement* child);
    // Detaches and releases every child, without recomputing this node.
    void clearChildren();
    // The first direct child with exactly that name, or null.
    SceneElement* findChild(const std::string& childName) const;
    const std::vector<RCRef<SceneElement>>& getChildren() const { return children; }

    void markChildBoundsDirty() { childBoundsDirty = true; }

private:
    bool wouldContainItself(const SceneElement* element) const;
    void collectChildren(IRenderer* r, bool testing);
    // The union of the children's bounds, when a child's transform changed.
    void updateBounds();

    std::vector<RCRef<SceneElement>> children;
    bool childBoundsDirty = true;
};

} // namespace vorel
