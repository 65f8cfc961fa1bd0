/*
 * Polygon geometry for a walkable area, plus a lookup of areas in the current scene. addPoint
 * keeps the bounding box current, and contains uses it to reject far points cheaply. It then asks
 * onEdge about each edge in turn: a point on an edge counts as inside at once, and otherwise the
 * edges' crossings add up to a winding number, which must come out positive.
 */
#include "scene/Polygon.h"

#include "render/IRenderer.h"
#include "scene/Scene.h"

#include <cmath>

namespace vorel {

// The box fields start at 1000000 and -1000000, so the first corner inside that range becomes both
// the minimum and the maximum.
void Polygon::addPoint(glm::vec2 point)
{
    vertices.push_back(point);
    if (point.x < minX) minX = point.x;
    if (point.y < minY) minY = point.y;
    if (point.x > maxX) maxX = point.x;
    if (point.y > maxY) maxY = point.y;
}

bool Polygon::inBox(glm::vec2 p) const
{
    return !(p.x > maxX || p.x < minX || p.y > maxY || p.y < minY);
}

// cross is twice the signed area of a, b, p; it is positive when p lies left of the direction a to
// b.
bool Polygon::onEdge(std::size_t i, glm::vec2 p, int& w) const
{
    const glm::vec2 a = vertices[i];
    const glm::vec2 b = vertices[i + 1 == vertices.size() ? 0 : i + 1];
    // A corner listed twice in a row makes an edge that holds only that corner.
    if (a == b)
        return p == a;
    const float cross = a.x * (b.y - p.y) + b.x * (p.y - a.y) + p.x * (a.y - b.y);
    const glm::vec2 ab = b - a;
    // A point counts as on the edge when it is collinear within a small tolerance and its
    // projection falls between a and b.
    if (std::fabs(double(cross)) < double(1e-6f)
        && (p.x - a.x) * ab.x + (p.y - a.y) * ab.y >= 0.0f
        && (p.x - b.x) * ab.x + (p.y - b.y) * ab.y <= 0.0f)
        return true;
    // An edge that crosses p's row upward with p on its left adds one, and one that crosses
    // downward with p on its right subtracts one.
    if (a.y <= p.y) {
        if (b.y > p.y && cross > 0.0f) ++w;
    } else if (b.y <= p.y && cross < 0.0f) {
        --w;
    }
    return false;
}

bool Polygon::contains(glm::vec2 point) const
{
    if (!inBox(point))
        return false;
    int w = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (onEdge(i, point, w))
            return true;
    return w > 0;
}

bool Polygon::contains(int x, int y) const
{
    return contains(glm::vec2(float(x), float(y)));
}

bool Polygon::contains(glm::ivec2 point) const
{
    return contains(point.x, point.y);
}

Polygon* getArea(const std::string& name)
{
    const Scene* scene = renderer->getScene();
    if (!scene)
        return nullptr;
    const auto& areas = scene->areas;
    const auto found = areas.find(name);
    if (found == areas.end())
        return nullptr;
    // The caller now owns a reference.
    found->second->addRef();
    return found->second.get();
}

} // namespace vorel
