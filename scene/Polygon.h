#pragma once
// A named walkable area of a room: a closed polygon in virtual-screen
// coordinates with its bounding box and the two scale values the scripts read.

#include "core/RCBase.h"

#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace vorel {

class Polygon : public RCBase {
public:
    // Appends a corner and widens the bounding box.
    void addPoint(glm::vec2 point);

    // True inside (positive winding number) and on every edge and corner.
    bool contains(glm::vec2 point) const;
    bool contains(int x, int y) const;
    bool contains(glm::ivec2 point) const;

    // The two halves of contains, for callers that pick the edges themselves:
    // the bounding-box test, and one edge's part of the winding number (edge i
    // runs from corner i to the next, wrapping). onEdge returns true when the
    // point lies on the edge, else adds the edge's winding to w.
    bool inBox(glm::vec2 point) const;
    bool onEdge(std::size_t i, glm::vec2 point, int& w) const;

    const std::vector<glm::vec2>& getVertices() const { return vertices; }
    float getMinX() const { return minX; }
    float getMinY() const { return minY; }
    float getMaxX() const { return maxX; }
    float getMaxY() const { return maxY; }
    float getMinScale() const { return minScale; }
    float getMaxScale() const { return maxScale; }
    void setMinScale(float value) { minScale = value; }
    void setMaxScale(float value) { maxScale = value; }

private:
    std::vector<glm::vec2> vertices;
    float minX = 1000000.0f;
    float minY = 1000000.0f;
    float maxX = -1000000.0f;
    float maxY = -1000000.0f;
    float minScale = 1.0f;
    float maxScale = 1.0f;
};

// The current scene's area of that name (exact match) with a reference taken
// for the caller, or null (also before a scene is set).
Polygon* getArea(const std::string& name);

} // namespace vorel
