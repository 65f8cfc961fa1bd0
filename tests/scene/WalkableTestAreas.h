#pragma once
// Walkable areas shared by the path finder's tests and benchmarks.

#include "scene/Polygon.h"

#include <initializer_list>

namespace vorel::test {

inline Polygon* makePolygon(std::initializer_list<glm::vec2> corners)
{
    Polygon* polygon = new Polygon;
    for (glm::vec2 corner : corners)
        polygon->addPoint(corner);
    return polygon;
}

// A comb maze filling the rectangle (left, top, width, height), listed
// clockwise on screen: `walls` walls 10 pixels thick with pointed tips, one
// every 25 pixels from left + 15, hanging alternately from the top and
// standing on the bottom, each leaving a 40-pixel gap past its tip. The
// only way from the left end to the right end snakes through every corridor.
inline Polygon* makeCombMaze(int left, int top, int width, int height, int walls)
{
    Polygon* maze = new Polygon;
    const float l = float(left), t = float(top), r = float(left + width), b = float(top + height);
    auto wallX = [&](int i) { return float(left + 15 + 25 * i); };
    maze->addPoint({l, t});
    for (int i = 0; i < walls; i += 2) {
        const float x = wallX(i);
        maze->addPoint({x, t});
        maze->addPoint({x, b - 60});
        maze->addPoint({x + 5, b - 40});
        maze->addPoint({x + 10, b - 60});
        maze->addPoint({x + 10, t});
    }
    maze->addPoint({r, t});
    maze->addPoint({r, b});
    for (int i = walls - 1 - (walls % 2 == 0 ? 0 : 1); i >= 1; i -= 2) {
        const float x = wallX(i);
        maze->addPoint({x + 10, b});
        maze->addPoint({x + 10, t + 60});
        maze->addPoint({x + 5, t + 40});
        maze->addPoint({x, t + 60});
        maze->addPoint({x, b});
    }
    maze->addPoint({l, b});
    return maze;
}

} // namespace vorel::test
