/*
 * update lets the current scene's root collect drawables into drawList through addDrawable, sorts
 * the list by ascending depth and hands it to drawFrame. testVisibility classifies an element's
 * bounds against the scene's width and height.
 */
#include "render/AbstractRenderer.h"

#include "scene/Drawable.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorel {

AbstractRenderer::~AbstractRenderer() = default;

CullResult AbstractRenderer::testVisibility(SceneElement* element)
{
    if (!element->isVisible())
        return CullResult::Outside;
    const float width = scene->width;
    const float height = scene->height;
    // Touching an edge still counts as inside: bounds from 0 to 800 in an 800-wide scene are
    // Inside.
    if (element->getMinX() >= 0 && element->getMaxX() <= width && element->getMinY() >= 0
        && element->getMaxY() <= height)
        return CullResult::Inside;
    // Bounds that only touch the scene from outside, such as a maximum X of 0, are Outside rather
    // than Partial.
    if (element->getMaxX() <= 0 || element->getMaxY() <= 0 || element->getMinX() >= width
        || element->getMinY() >= height)
        return CullResult::Outside;
    return CullResult::Partial;
}

void AbstractRenderer::addDrawable(Drawable* drawable)
{
    drawList.push_back(drawable);
}

void AbstractRenderer::setScene(Scene* newScene)
{
    scene = newScene;
}

Scene* AbstractRenderer::getScene()
{
    return scene.get();
}

void AbstractRenderer::update(float)
{
    // Without a scene or a root nothing is collected, but the list is still sorted and the frame
    // drawn.
    if (scene && scene->root)
        scene->root->collect(this);
    // A lambda, so the comparison is inlined into the sort.
    std::sort(drawList.begin(), drawList.end(),
        [](const Drawable* a, const Drawable* b) { return compareDepth(a, b); });
    drawFrame();
}

namespace {

// A NaN depth would break the sort's ordering; it sorts lowest instead.
float depthKey(const Drawable* drawable)
{
    const float z = drawable->getZ();
    return std::isnan(z) ? -std::numeric_limits<float>::infinity() : z;
}

} // namespace

bool AbstractRenderer::compareDepth(const Drawable* a, const Drawable* b)
{
    return depthKey(a) < depthKey(b);
}

} // namespace vorel
