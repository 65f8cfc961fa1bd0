/*
 * Tests Polygon's point-in-area check, its bounds and its default scales. The polygons are built
 * from corner lists by makePolygon. The cases cover a square in both corner orders, a polygon with
 * no corners, a single corner, an L shape, repeated corners, and a comb maze that compares the int
 * and float overloads. Inside or outside is judged by the corners' order: edges and corners count
 * as inside, and points off a wrongly wound outline do not.
 */
#include "scene/Polygon.h"
#include "tests/scene/WalkableTestAreas.h"

#include <gtest/gtest.h>

namespace {

using vorel::Polygon;
using vorel::test::makePolygon;

// In this corner order the interior, the edges and the corners all count as inside, while half a
// unit past an edge is outside; the bounds are the corners' extremes.
TEST(Polygon, SquareInsideEdgesCornersAndBox)
{
    RCRef<Polygon> square = makePolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    EXPECT_TRUE(square->contains(glm::vec2(50, 50)));
    EXPECT_TRUE(square->contains(glm::vec2(100, 50)));
    EXPECT_TRUE(square->contains(glm::vec2(0, 0)));
    EXPECT_FALSE(square->contains(glm::vec2(100.5f, 50)));
    EXPECT_FALSE(square->contains(glm::vec2(50, -0.5f)));
    EXPECT_EQ(square->getMinX(), 0.0f);
    EXPECT_EQ(square->getMaxY(), 100.0f);
}

// With the same square's corners in reverse order, only points on an edge are inside; the centre
// (50,50) is not.
TEST(Polygon, ReversedSquareContainsOnlyItsEdges)
{
    RCRef<Polygon> square = makePolygon({{0, 100}, {100, 100}, {100, 0}, {0, 0}});
    EXPECT_TRUE(square->contains(glm::vec2(100, 50)));
    EXPECT_TRUE(square->contains(glm::vec2(50, 0)));
    EXPECT_FALSE(square->contains(glm::vec2(50, 50)));
}

// With no corners, each min bound stays above its max, and both scales default to 1.
TEST(Polygon, WithoutCornersContainsNothing)
{
    RCRef<Polygon> empty = new Polygon;
    EXPECT_FALSE(empty->contains(glm::vec2(0, 0)));
    EXPECT_FALSE(empty->contains(0, 0));
    EXPECT_GT(empty->getMinX(), empty->getMaxX());
    EXPECT_GT(empty->getMinY(), empty->getMaxY());
    EXPECT_EQ(empty->getMinScale(), 1.0f);
    EXPECT_EQ(empty->getMaxScale(), 1.0f);
}

// A single corner sets both the min and max of each axis, and that exact point counts as inside.
TEST(Polygon, FirstCornerSetsAllBounds)
{
    RCRef<Polygon> p = makePolygon({{7, -3}});
    EXPECT_EQ(p->getMinX(), 7.0f);
    EXPECT_EQ(p->getMaxX(), 7.0f);
    EXPECT_EQ(p->getMinY(), -3.0f);
    EXPECT_EQ(p->getMaxY(), -3.0f);
    EXPECT_TRUE(p->contains(7, -3));
}

// Points lying on a straight line through one of the L's edges, but off the edge itself, are
// judged by the L's winding rather than by the edge.
TEST(Polygon, PointsOnEdgeExtensionsAreJudgedByWinding)
{
    // An L: the square of side 100 without its top-right quarter.
    RCRef<Polygon> l = makePolygon({{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}});
    EXPECT_FALSE(l->contains(glm::vec2(100, 25)));  // above the right edge, in the notch
    EXPECT_TRUE(l->contains(glm::vec2(50, 75)));    // below the inner edge, inside
    EXPECT_TRUE(l->contains(glm::vec2(25, 50)));    // left of the inner ledge, inside
    EXPECT_TRUE(l->contains(glm::vec2(75, 50)));    // on the ledge
    EXPECT_FALSE(l->contains(glm::vec2(75, 49.5f)));
}

TEST(Polygon, RepeatedCornerAddsNoPoints)
{
    // The first corner repeated at the end makes a zero-length edge.
    struct Case {
        const char* name;
        std::initializer_list<glm::vec2> corners;
    };
    const Case cases[] = {
        {"closed", {{0, 0}, {100, 0}, {0, 100}, {0, 0}}},
        {"twice in between", {{0, 0}, {100, 0}, {100, 0}, {0, 100}}},
    };
    // SCOPED_TRACE names the failing corner list; both lists must act like the plain triangle
    // (0,0),(100,0),(0,100), including the point (50,50) on its hypotenuse.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RCRef<Polygon> triangle = makePolygon(c.corners);
        EXPECT_FALSE(triangle->contains(glm::vec2(80, 80)));
        EXPECT_FALSE(triangle->contains(glm::vec2(100, 100)));
        EXPECT_TRUE(triangle->contains(glm::vec2(20, 20)));
        EXPECT_TRUE(triangle->contains(glm::vec2(50, 50)));  // on the slanted edge
        EXPECT_TRUE(triangle->contains(glm::vec2(0, 0)));
        EXPECT_TRUE(triangle->contains(glm::vec2(100, 0)));
    }
}

// The grid steps by 3 from a few units below 0 to a few units past 200 and 120, so it samples
// points beyond the maze as well as inside it; the int and ivec2 overloads must give the float
// overload's answer at every sample.
TEST(Polygon, IntFormsAgreeWithFloatForm)
{
    RCRef<Polygon> maze = vorel::test::makeCombMaze(0, 0, 200, 120, 7);
    for (int y = -4; y <= 124; y += 3)
        for (int x = -4; x <= 204; x += 3) {
            const bool expected = maze->contains(glm::vec2(float(x), float(y)));
            ASSERT_EQ(maze->contains(x, y), expected) << x << "," << y;
            ASSERT_EQ(maze->contains(glm::ivec2(x, y)), expected) << x << "," << y;
        }
}

} // namespace
