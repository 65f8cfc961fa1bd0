/*
 * Holds one room's tree, texts, areas and tint points, and blends the tint points into colour
 * parameters at any position by inverse distance.
 */
#include "scene/Scene.h"

#include "render/IRenderer.h"
#include "render/TextBlock.h"
#include "scene/AnimatedSprite.h"
#include "scene/StaticSprite.h"

#include <cmath>

namespace vorel {

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::clear()
{
    root->clearChildren();
    textBlocks.clear();
    areas.clear();
    tintPoints.clear();
}

ColourParameters Scene::computeTintAt(float x, float y) const
{
    // Member pointers let one loop treat each multiplicative factor and each tint channel alike.
    static constexpr float ColourParameters::*factors[] = {&ColourParameters::contrast, &ColourParameters::brightness,
        &ColourParameters::saturation, &ColourParameters::red, &ColourParameters::green, &ColourParameters::blue};
    static constexpr float ColourParameters::*tints[] = {&ColourParameters::tintRed, &ColourParameters::tintGreen,
        &ColourParameters::tintBlue, &ColourParameters::tintAmount};

    const auto weight = [x, y](const TintPoint& point) {
        const float dx = point.x - x;
        const float dy = point.y - y;
        float distance = std::sqrt(dx * dx + dy * dy);
        // The clamp keeps a point sitting on (x, y) from dividing by zero, so its weight tops out
        // at 10000.
        if (distance < 0.0001f)
            distance = 0.0001f;
        return 1.0f / distance;
    };

    float sum = 0.0f;
    for (const auto& [name, point] : tintPoints)
        sum += weight(*point);
    // No points, or weights that sum to under 0.001 (a single point more than 1000 units away),
    // give default parameters.
    if (sum < 0.001f)
        return {};

    ColourParameters result;
    // The factors start from zero and are summed over the points, while the tints add onto
    // result's default values.
    for (const auto field : factors)
        result.*field = 0.0f;
    for (const auto& [name, point] : tintPoints) {
        // Shares are normalised weights: points 1 and 3 units away weigh 1 and 1/3, so their
        // shares are 0.75 and 0.25.
        const float share = weight(*point) / sum;
        for (const auto field : factors)
            result.*field += (share * point->parameters.*field - 1.0f) * point->value + 1.0f;
        for (const auto field : tints)
            result.*field += share * point->parameters.*field * point->value;
    }
    return result;
}

void Scene::setTintOn(Drawable& drawable) const
{
    drawable.setColourParameters(computeTintAt(drawable.getX(), drawable.getY()));
}

StaticSprite* Scene::getStaticSprite(const std::string& name) const
{
    return dynamic_cast<StaticSprite*>(root->findChild(name));
}

AnimatedSprite* Scene::getAnimatedSprite(const std::string& name) const
{
    return dynamic_cast<AnimatedSprite*>(root->findChild(name));
}

void clearCurrentScene()
{
    if (Scene* scene = renderer->getScene())
        scene->clear();
}

} // namespace vorel
