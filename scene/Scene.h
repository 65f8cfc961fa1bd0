#pragma once
// Everything one room shows and knows: the root of the element tree, the text
// blocks drawn over it, its walkable areas and tint points by name and the
// size of the virtual screen it is laid out on.

#include "core/RCBase.h"
#include "scene/Polygon.h"
#include "scene/SceneNode.h"
#include "scene/TintPoint.h"

#include <map>
#include <string>
#include <vector>

namespace vorel {

class AnimatedSprite;
class Drawable;
class StaticSprite;
class TextBlock;

class Scene : public RCBase {
public:
    // Everything empty and both sizes 0; start-up adds the root and the size.
    Scene();
    ~Scene() override;

    // Empties the root, the texts, the areas and the tint points; the root
    // node itself and the size stay.
    void clear();
    // The inverse-distance blend of the tint points at (x, y), visited in name
    // order; neutral without points or when all are far away.
    ColourParameters computeTintAt(float x, float y) const;
    // Writes the blend at the drawable's local position into its colours.
    void setTintOn(Drawable& drawable) const;
    // A direct child of the root with that name, when it is of that kind.
    StaticSprite* getStaticSprite(const std::string& name) const;
    AnimatedSprite* getAnimatedSprite(const std::string& name) const;

    RCRef<SceneNode> root;
    std::vector<RCRef<TextBlock>> textBlocks;
    std::map<std::string, RCRef<Polygon>> areas;
    std::map<std::string, RCRef<TintPoint>> tintPoints;
    float width = 0.0f;
    float height = 0.0f;
};

// Scene::clear on the renderer's current scene, when there is one.
void clearCurrentScene();

} // namespace vorel
