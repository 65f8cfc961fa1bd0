#include "scene/Pathfinder.h"

#include "scene/FollowPath.h"
#include "scene/MoveTo.h"
#include "scene/ScriptException.h"
#include "scene/StaticSprite.h"
#include "scene/WalkableGrid.h"
#include "tests/data/DataTestSupport.h"
#include "tests/scene/PlainHeap.h"
#include "tests/scene/WalkableTestAreas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using vorel::Pathfinder;
using vorel::Polygon;
using vorel::test::makeCombMaze;
using vorel::test::makePolygon;
using Points = std::vector<glm::ivec2>;

std::string describe(const Points& points)
{
    std::string text;
    for (glm::ivec2 p : points)
        text += "{" + std::to_string(p.x) + ", " + std::to_string(p.y) + "}, ";
    return text;
}

bool onTheFloor(const std::vector<RCRef<Polygon>>& areas, glm::vec2 point)
{
    return std::any_of(areas.begin(), areas.end(), [point](const RCRef<Polygon>& area) { return area->contains(point); });
}

float distance(glm::vec2 point, glm::vec2 a, glm::vec2 b)
{
    const glm::vec2 d = b - a;
    const float length2 = d.x * d.x + d.y * d.y;
    const float t = length2 > 0.0f ? std::clamp(((point - a).x * d.x + (point - a).y * d.y) / length2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 off = point - (a + d * t);
    return std::sqrt(off.x * off.x + off.y * off.y);
}

// How far the path strays from the floor at its worst, sampled every pixel
// along every segment: 0 on the floor, else the distance to the nearest area
// edge.
float deepestStray(const std::vector<RCRef<Polygon>>& areas, const Points& path)
{
    float deepest = 0.0f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const glm::vec2 a = path[i], b = path[i + 1];
        const int samples = 1 + int(std::ceil(distance(a, b, b)));
        for (int k = 0; k <= samples; ++k) {
            const glm::vec2 point = a + (b - a) * (float(k) / float(samples));
            if (onTheFloor(areas, point))
                continue;
            float nearest = INFINITY;
            for (const RCRef<Polygon>& area : areas) {
                const std::vector<glm::vec2>& corners = area->getVertices();
                for (std::size_t j = 0; j < corners.size(); ++j)
                    nearest = std::min(nearest, distance(point, corners[j], corners[(j + 1) % corners.size()]));
            }
            deepest = std::max(deepest, nearest);
        }
    }
    return deepest;
}

// A grid path may cut a corner of the floor by less than a cell.
constexpr float cellSlack = 4.0f;

TEST(Pathfinder, NoAreasGiveNoPath)
{
    Pathfinder finder;
    EXPECT_TRUE(finder.findPath({10, 10}, {20, 20}, 0.0f).empty());
}

TEST(Pathfinder, ShortPaths)
{
    Pathfinder finder;
    finder.addWalkableArea(makePolygon({{0, 0}, {200, 0}, {200, 200}, {0, 200}}));
    struct Case {
        glm::ivec2 start, goal;
        Points expected;
    };
    const Case cases[] = {
        {{41, 42}, {43, 40}, {{40, 40}, {40, 40}}},    // one cell: its point twice
        {{40, 40}, {44, 40}, {{40, 40}, {44, 40}}},    // straight neighbour
        {{40, 40}, {47, 45}, {{40, 40}, {44, 44}}},    // diagonal neighbour
        {{40, 40}, {36, 44}, {{40, 40}, {36, 44}}},
        {{-3, 7}, {5, 2}, {{0, 4}, {4, 0}}},           // -3 / 4 truncates to 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(finder.findPath(c.start, c.goal, 0.0f), c.expected) << describe(finder.findPath(c.start, c.goal, 0.0f));
}

TEST(Pathfinder, StraightCorridorSimplifiesToItsEnds)
{
    Pathfinder finder;
    finder.addWalkableArea(makePolygon({{0, 100}, {400, 100}, {400, 120}, {0, 120}}));
    EXPECT_EQ(finder.findPath({8, 108}, {392, 112}, 0.0f), (Points{{8, 108}, {392, 112}}));
}

TEST(Pathfinder, LShapeKeepsTheBend)
{
    Pathfinder finder;
    finder.addWalkableArea(makePolygon({{0, 0}, {40, 0}, {40, 160}, {200, 160}, {200, 200}, {0, 200}}));
    const Points path = finder.findPath({20, 20}, {180, 180}, 0.0f);
    ASSERT_GE(path.size(), 3u) << describe(path);
    EXPECT_EQ(path.front(), glm::ivec2(20, 20));
    EXPECT_EQ(path.back(), glm::ivec2(180, 180));
    // A huge threshold takes the straight line across the inner corner.
    EXPECT_EQ(finder.findPath({20, 20}, {180, 180}, 1e9f), (Points{{20, 20}, {180, 180}}));
    // A negative threshold behaves as 0 instead of splitting forever.
    EXPECT_EQ(finder.findPath({20, 20}, {180, 180}, -5.0f), path);
}

// A notch cut into the floor from above, between the start and the goal:
// the path's ends of the shortcut into the notch lie on its two walls, so no
// edge is crossed strictly, but the shortcut runs up to 40 pixels deep
// inside the notch.
TEST(Pathfinder, ShortcutsStayOutOfANotchInTheFloor)
{
    Pathfinder finder;
    finder.addWalkableArea(makePolygon({{0, 460}, {560, 460}, {560, 640}, {720, 640}, {720, 460}, {1280, 460},
                                        {1280, 720}, {0, 720}}));
    for (float epsilon : {0.0f, 4.0f}) {
        const Points path = finder.findPath({200, 600}, {1000, 500}, epsilon);
        ASSERT_GE(path.size(), 3u);
        EXPECT_EQ(path.front(), glm::ivec2(200, 600));
        EXPECT_EQ(path.back(), glm::ivec2(1000, 500));
        EXPECT_LE(deepestStray(finder.getWalkableAreas(), path), cellSlack) << epsilon << ": " << describe(path);
    }
}

TEST(Pathfinder, SnapsTargetAndStartToNearestWalkableCell)
{
    Pathfinder finder;
    finder.addWalkableArea(makePolygon({{40, 40}, {80, 40}, {80, 80}, {40, 80}}));
    // (20, 20) is as near to cell (10, 10) as... only (10, 10) is nearest.
    EXPECT_EQ(finder.nearestWalkableCell({5, 5}), glm::ivec2(10, 10));
    // Cells (10, 13) and (13, 10) of... ties: smallest x first, then y.
    EXPECT_EQ(finder.nearestWalkableCell({8, 22}), glm::ivec2(10, 19));
    EXPECT_EQ(finder.nearestWalkableCell({12, 12}), glm::ivec2(12, 12));
    const Points path = finder.findPath({0, 0}, {200, 60}, 0.0f);
    EXPECT_EQ(path.front(), glm::ivec2(40, 40));
    // The right column x = 80 is walkable but outside the snapping scan.
    EXPECT_EQ(path.back(), glm::ivec2(76, 60));
}

TEST(Pathfinder, UnreachableOrUnwalkableGivesNoPath)
{
    Pathfinder finder;
    finder.addWalkableArea(makePolygon({{0, 0}, {40, 0}, {40, 40}, {0, 40}}));
    finder.addWalkableArea(makePolygon({{100, 0}, {140, 0}, {140, 40}, {100, 40}}));
    EXPECT_TRUE(finder.findPath({20, 20}, {120, 20}, 0.0f).empty());
    finder.clearWalkableAreas();
    finder.addWalkableArea(makePolygon({{0, 40}, {40, 40}, {40, 0}, {0, 0}}));  // contains only its edges
    EXPECT_EQ(finder.findPath({20, 20}, {36, 0}, 0.0f).back(), glm::ivec2(36, 0));
}

TEST(Pathfinder, RepeatedCornerKeepsTheAreaItsShape)
{
    // Whole-number corners and fractional ones are judged by different means.
    for (float shift : {0.0f, 0.5f}) {
        SCOPED_TRACE(shift);
        Pathfinder finder;
        finder.addWalkableArea(makePolygon({{0, 0}, {100 + shift, 0}, {0, 100 + shift}, {0, 0}}));
        const Points path = finder.findPath({8, 8}, {80, 80}, 0.0f);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), glm::ivec2(48, 52));
    }
}

TEST(Pathfinder, AreasLargerThanTheScreen)
{
    Pathfinder finder;
    finder.addWalkableArea(makePolygon({{-10000, -10000}, {10000, -10000}, {10000, 10000}, {-10000, 10000}}));
    EXPECT_EQ(finder.findPath({-9000, -9000}, {9000, 8000}, 0.0f), (Points{{-9000, -9000}, {9000, 8000}}));
    // Beyond the right edge: the last scanned column is 2499, left of the edge.
    EXPECT_EQ(finder.findPath({0, 0}, {30000, 400}, 0.0f), (Points{{0, 0}, {9996, 400}}));
}

TEST(Pathfinder, SameAreaTwiceAndClear)
{
    Pathfinder finder;
    RCRef<Polygon> area = makePolygon({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    finder.addWalkableArea(area.get());
    finder.addWalkableArea(area.get());
    EXPECT_EQ(finder.getWalkableAreas().size(), 2u);
    EXPECT_EQ(area->getRefCount(), 3);
    finder.clearWalkableAreas();
    EXPECT_TRUE(finder.getWalkableAreas().empty());
    EXPECT_EQ(area->getRefCount(), 1);
}

// The path finder keeps what it learnt about its areas between searches: an
// area that gains a corner afterwards is searched as it now is.
TEST(Pathfinder, AreaThatGainsACornerIsSearchedAnew)
{
    Pathfinder finder;
    RCRef<Polygon> area = makePolygon({{0, 0}, {200, 0}, {200, 200}});
    finder.addWalkableArea(area.get());
    EXPECT_EQ(finder.findPath({180, 20}, {20, 180}, 0.0f), (Points{{180, 20}, {100, 100}}));
    area->addPoint({0, 200});
    EXPECT_EQ(finder.findPath({180, 20}, {20, 180}, 0.0f), (Points{{180, 20}, {20, 180}}));
}

// A comb maze with a fractional, overlapping second area: the exact points
// the search and the simplification give, pinned. No shortcut at threshold
// 0 cuts through a pointed wall tip.
class GoldenRoom : public ::testing::Test {
protected:
    GoldenRoom()
    {
        finder.addWalkableArea(makeCombMaze(100, 60, 330, 300, 12));
        finder.addWalkableArea(makePolygon({{410.5f, 150.25f}, {620.75f, 300.5f}, {470.25f, 390.0f}, {405.0f, 330.0f}}));
    }
    Pathfinder finder;
};

TEST_F(GoldenRoom, PinnedPaths)
{
    struct Case {
        glm::ivec2 start, goal;
        float epsilon;
        Points expected;
    };
    const Case cases[] = {
        {{104, 64}, {560, 320}, 0.0f,
         {{104, 64}, {112, 72}, {112, 300}, {120, 320}, {140, 320}, {140, 108}, {144, 104}, {164, 124},
          {164, 308}, {168, 312}, {188, 312}, {188, 116}, {192, 112}, {192, 108}, {196, 104}, {212, 120},
          {212, 300}, {216, 316}, {220, 320}, {240, 320}, {240, 108}, {244, 104}, {264, 124}, {264, 308},
          {268, 312}, {288, 312}, {288, 116}, {292, 112}, {292, 108}, {296, 104}, {312, 120}, {312, 300},
          {320, 320}, {340, 320}, {340, 108}, {344, 104}, {364, 124}, {364, 308}, {368, 312}, {388, 312},
          {388, 116}, {392, 112}, {392, 108}, {396, 104}, {428, 136}, {428, 164}, {540, 276}, {560, 320}}},
        {{104, 64}, {560, 320}, 40.0f,
         {{104, 64}, {112, 72}, {112, 300}, {120, 320}, {140, 320}, {144, 104}, {164, 124}, {168, 312},
          {188, 312}, {188, 116}, {196, 104}, {212, 120}, {216, 316}, {240, 320}, {244, 104}, {264, 124},
          {264, 308}, {288, 312}, {288, 116}, {296, 104}, {312, 120}, {312, 300}, {320, 320}, {340, 320},
          {344, 104}, {364, 124}, {364, 308}, {388, 312}, {388, 116}, {396, 104}, {428, 136}, {428, 164},
          {540, 276}, {560, 320}}},
        {{104, 64}, {560, 320}, 400.0f,
         {{104, 64}, {120, 320}, {144, 104}, {168, 312}, {196, 104}, {216, 316}, {240, 320}, {244, 104},
          {264, 308}, {288, 312}, {296, 104}, {312, 300}, {340, 320}, {344, 104}, {364, 308}, {388, 312},
          {396, 104}, {560, 320}}},
        // Both ends outside every area: snapped before the search.
        {{700, 700}, {50, 10}, 0.0f,
         {{500, 372}, {400, 272}, {400, 108}, {396, 104}, {376, 104}, {376, 308}, {372, 312}, {368, 312},
          {352, 296}, {352, 116}, {348, 112}, {348, 108}, {344, 104}, {328, 104}, {328, 300}, {320, 320},
          {300, 300}, {300, 108}, {296, 104}, {276, 104}, {276, 308}, {272, 312}, {268, 312}, {252, 296},
          {252, 116}, {248, 112}, {248, 108}, {244, 104}, {228, 104}, {228, 300}, {220, 320}, {200, 284},
          {200, 108}, {192, 100}, {176, 96},
          {176, 312}, {168, 312}, {164, 308}, {164, 200}, {152, 116}, {148, 108}, {132, 92}, {128, 92},
          {128, 304}, {120, 320}, {112, 300}, {112, 84}, {100, 60}}},
    };
    for (const Case& c : cases) {
        if (c.epsilon == 0.0f) {
            EXPECT_LE(deepestStray(finder.getWalkableAreas(), c.expected), cellSlack) << describe(c.expected);
        }
        EXPECT_EQ(finder.findPath(c.start, c.goal, c.epsilon), c.expected) << describe(finder.findPath(c.start, c.goal, c.epsilon));
        EXPECT_EQ(finder.findPath(c.start, c.goal, c.epsilon), c.expected) << "second search";
    }
}

} // namespace

namespace {

// FNV-1a over the coordinates: pins long paths without listing them.
std::uint64_t fingerprint(const Points& points)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (glm::ivec2 p : points)
        for (int v : {p.x, p.y})
            for (int shift = 0; shift < 32; shift += 8)
                hash = (hash ^ ((std::uint32_t(v) >> shift) & 0xFFu)) * 1099511628211ull;
    return hash;
}

TEST(PathfinderMaze, PinnedLongPaths)
{
    Pathfinder finder;
    finder.addWalkableArea(makeCombMaze(0, 0, 1280, 720, 50));
    struct Case {
        glm::ivec2 goal;
        float epsilon;
        std::size_t size;
        glm::ivec2 last;
        std::uint64_t fingerprint;
    };
    const Case cases[] = {
        {{1278, 718}, 0.0f, 190, {1276, 716}, 222801076241252550ull},
        {{1278, 718}, 100.0f, 107, {1276, 716}, 11411775649656570142ull},
        {{1244, 360}, 0.0f, 189, {1240, 360}, 3013267765023391861ull},  // inside a wall
        {{1244, 360}, 100.0f, 103, {1240, 360}, 13877807947329267258ull},
    };
    for (const Case& c : cases) {
        const Points path = finder.findPath({2, 2}, c.goal, c.epsilon);
        ASSERT_EQ(path.size(), c.size);
        EXPECT_EQ(path.front(), glm::ivec2(0, 0));
        EXPECT_EQ(path.back(), c.last);
        EXPECT_EQ(fingerprint(path), c.fingerprint);
    }
}

} // namespace

namespace {

using vorel::ControllerType;
using vorel::StaticSprite;

std::vector<std::string> raisedExceptions;

class FollowPathFixture : public ::testing::Test {
protected:
    FollowPathFixture()
    {
        raisedExceptions.clear();
        vorel::setScriptExceptionHandler([](const std::string& message) { raisedExceptions.push_back(message); });
        sprite->setX(41.9f);
        sprite->setY(42.5f);
    }
    ~FollowPathFixture() override { vorel::setScriptExceptionHandler(nullptr); }

    std::vector<ControllerType> controllerTypes() const
    {
        std::vector<ControllerType> types;
        for (const auto& controller : sprite->getControllers())
            types.push_back(controller->getType());
        return types;
    }

    vorel::test::RecordingLog log;
    Pathfinder finder;
    RCRef<StaticSprite> sprite{new StaticSprite("hero", "hero")};
    int outX = -7, outY = -7;
};

TEST_F(FollowPathFixture, NullHandlesRaiseAndChangeNothing)
{
    finder.addWalkableArea(makePolygon({{0, 0}, {200, 0}, {200, 200}, {0, 200}}));
    EXPECT_FALSE(finder.findAndFollowPath(nullptr, 10, 10, 0.0f, 100.0f, outX, outY));
    finder.addWalkableArea(nullptr);
    EXPECT_EQ(raisedExceptions, (std::vector<std::string>{"Called pathFindTo with NULL reference.",
                                                          "Called addWalkableArea with NULL reference."}));
    EXPECT_EQ(finder.getWalkableAreas().size(), 1u);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(outX, -7);
}

TEST_F(FollowPathFixture, NoPathLogsAndLeavesTheSpriteAlone)
{
    sprite->addController(new vorel::FollowPath(sprite.get(), {{1, 1}}, 10.0f));
    EXPECT_FALSE(finder.findAndFollowPath(sprite.get(), 10, 10, 0.0f, 100.0f, outX, outY));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Path empty!\n"});
    EXPECT_EQ(controllerTypes(), std::vector<ControllerType>{ControllerType::FollowPath});
    EXPECT_EQ(outX, -7);
    EXPECT_EQ(outY, -7);
}

TEST_F(FollowPathFixture, ReplacesThePathWalkAndReportsTheLastPoint)
{
    finder.addWalkableArea(makePolygon({{0, 0}, {200, 0}, {200, 200}, {0, 200}}));
    sprite->addController(new vorel::FollowPath(sprite.get(), {{1, 1}}, 10.0f));
    sprite->addController(new vorel::MoveTo(sprite.get(), 5.0f, 5.0f, 1.0f));
    // Start and target share cell (10, 10): its point twice.
    ASSERT_TRUE(finder.findAndFollowPath(sprite.get(), 43, 40, 0.0f, 80.0f, outX, outY));
    EXPECT_EQ(outX, 40);
    EXPECT_EQ(outY, 40);
    ASSERT_EQ(controllerTypes(), (std::vector<ControllerType>{ControllerType::MoveTo, ControllerType::FollowPath}));
    const auto& walk = static_cast<const vorel::FollowPath&>(*sprite->getControllers()[1]);
    EXPECT_EQ(walk.getPoints(), (Points{{40, 40}, {40, 40}}));
    EXPECT_EQ(walk.getSpeed(), 80.0f);
    // A target beyond the area: the walk ends where the sprite really stops.
    ASSERT_TRUE(finder.findAndFollowPath(sprite.get(), 900, 100, 0.0f, 80.0f, outX, outY));
    EXPECT_EQ(outX, 196);
    EXPECT_EQ(outY, 100);
    EXPECT_EQ(controllerTypes(), (std::vector<ControllerType>{ControllerType::MoveTo, ControllerType::FollowPath}));
    EXPECT_TRUE(log.lines.empty());
}

} // namespace

namespace {

using vorel::WalkableGrid;

bool anyContains(const std::vector<RCRef<Polygon>>& areas, glm::ivec2 cell)
{
    for (const RCRef<Polygon>& area : areas)
        if (area->contains(cell * 4))
            return true;
    return false;
}

// Random polygons with whole-number corners (judged row by row, with
// horizontal, vertical and slanted edges, self-crossings and both windings),
// a fractional one (judged cell by cell), and the comb maze.
std::vector<RCRef<Polygon>> randomAreas(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<RCRef<Polygon>> areas;
    for (int a = 0; a < 3; ++a) {
        RCRef<Polygon> polygon = new Polygon;
        const int corners = 3 + int(random() % 8);
        for (int i = 0; i < corners; ++i) {
            // Multiples of 4 often, so that corners and edges fall on cell points.
            const int step = random() % 2 ? 4 : 1;
            polygon->addPoint({float(int(random() % 60) * step - 20), float(int(random() % 50) * step - 10)});
        }
        areas.push_back(polygon);
    }
    areas.push_back(makePolygon({{10.5f, 20.25f}, {90.75f, 30.0f}, {60.0f, 110.5f}}));
    return areas;
}

TEST(WalkableGrid, AgreesWithContainsOnEveryCell)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const std::vector<RCRef<Polygon>> areas = randomAreas(seed);
        WalkableGrid grid(areas);
        for (int y = -30; y <= 80; ++y)
            for (int x = -30; x <= 90; ++x)
                ASSERT_EQ(grid.isWalkable({x, y}), anyContains(areas, {x, y})) << seed << ": " << x << "," << y;
    }
    const std::vector<RCRef<Polygon>> maze{makeCombMaze(0, 0, 1280, 720, 50)};
    WalkableGrid grid(maze);
    for (int y = -1; y <= 181; ++y)
        for (int x = -1; x <= 321; ++x)
            ASSERT_EQ(grid.isWalkable({x, y}), anyContains(maze, {x, y})) << x << "," << y;
}

// The snapping scan written out: every cell of the areas' box, column by
// column, the first at the smallest distance.
glm::ivec2 scanForNearest(const std::vector<RCRef<Polygon>>& areas, glm::ivec2 cell)
{
    if (anyContains(areas, cell))
        return cell;
    float minX = 1000000.0f, minY = 1000000.0f, maxX = -1000000.0f, maxY = -1000000.0f;
    for (const RCRef<Polygon>& area : areas) {
        minX = std::min(minX, area->getMinX());
        minY = std::min(minY, area->getMinY());
        maxX = std::max(maxX, area->getMaxX());
        maxY = std::max(maxY, area->getMaxY());
    }
    glm::ivec2 best = cell;
    long long bestDistance = 1000000000;
    for (int x = int(std::floor(minX * 0.25f)); float(x) < maxX * 0.25f; ++x)
        for (int y = int(std::floor(minY * 0.25f)); float(y) < maxY * 0.25f; ++y) {
            const long long d = (long long)(x - cell.x) * (x - cell.x) + (long long)(y - cell.y) * (y - cell.y);
            if (d < bestDistance && anyContains(areas, {x, y})) {
                best = {x, y};
                bestDistance = d;
            }
        }
    return best;
}

TEST(Pathfinder, SnapsLikeTheFullScan)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Pathfinder finder;
        for (const RCRef<Polygon>& area : randomAreas(seed))
            finder.addWalkableArea(area.get());
        std::mt19937 random(seed);
        for (int i = 0; i < 30; ++i) {
            const glm::ivec2 cell(int(random() % 120) - 45, int(random() % 110) - 40);
            ASSERT_EQ(finder.nearestWalkableCell(cell), scanForNearest(finder.getWalkableAreas(), cell))
                << seed << ": " << cell.x << "," << cell.y;
        }
    }
}

// The search written out step by step: ordered containers, the plain heap
// with its scan and full make-heap for a priority change, the full snapping
// scan and the recursive thinning.
class PlainSearch {
public:
    explicit PlainSearch(const std::vector<RCRef<Polygon>>& areas) : areas(areas) {}

    Points findPath(glm::ivec2 start, glm::ivec2 goal, float epsilon)
    {
        if (areas.empty())
            return {};
        goal = scanForNearest(areas, goal / 4);
        start = scanForNearest(areas, start / 4);
        if (!anyContains(areas, goal))
            return {};
        if (anyContains(areas, start))
            openList.push({start.x, start.y, vorel::cellDistance(start, goal)});
        Points path;
        while (!openList.a.empty()) {
            const vorel::PathNode node = openList.pop();
            const glm::ivec2 c(node.x, node.y);
            if (std::abs(c.x - goal.x) <= 1 && std::abs(c.y - goal.y) <= 1) {
                path.push_back(goal * 4);
                if (c != goal)
                    path.insert(path.begin(), c * 4);
                for (auto from = cameFrom.find(path.front() / 4); from != cameFrom.end();
                     from = cameFrom.find(path.front() / 4))
                    path.insert(path.begin(), from->second * 4);
                break;
            }
            closedSet.insert(c);
            const glm::ivec2 steps[8] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, 1}, {0, -1}, {1, -1}, {-1, -1}};
            for (glm::ivec2 step : steps) {
                const glm::ivec2 n = c + step;
                if (closedSet.count(n) || !anyContains(areas, n))
                    continue;
                const float s = (n.x == c.x || n.y == c.y) ? 1.0f : 1.4142135f;
                const auto known = stepCosts.find(n);
                if (known == stepCosts.end()) {
                    cameFrom[n] = c;
                    openList.push({n.x, n.y, vorel::cellDistance(n, goal) + s});
                    stepCosts[n] = s;
                } else if (known->second > s) {
                    cameFrom[n] = c;
                    openList.reprioritise(n.x, n.y, vorel::cellDistance(n, goal) + s);
                    known->second = s;
                }
            }
        }
        openList.a.clear();
        closedSet.clear();
        cameFrom.clear();
        stepCosts.clear();
        return simplify(path, epsilon);
    }

    // The recursive thinning, for a list of distinct points.
    Points simplify(const Points& points, float epsilon) const
    {
        if (points.empty())
            return {};
        const glm::vec2 s = points.front(), e = points.back();
        float largest = 0.0f;
        std::size_t farthest = 0;
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            const glm::vec2 p = points[i];
            const glm::vec2 d = e - s;
            const float t = (p.x - s.x) * d.x + (p.y - s.y) * d.y;
            const float length2 = d.x * d.x + d.y * d.y;
            float distance;
            if (t < 0.0f || t > length2) {
                distance = std::min((e - p).x * (e - p).x + (e - p).y * (e - p).y,
                                    (s - p).x * (s - p).x + (s - p).y * (s - p).y);
            } else {
                const float c = (s.y - p.y) * d.x - (s.x - p.x) * d.y;
                distance = c * c / length2;
            }
            if (distance > largest) {
                largest = distance;
                farthest = i;
            }
        }
        if (!(largest > epsilon) || (!crossesAnEdge(s, e) && !leavesTheFloor(s, e)))
            return {points.front(), points.back()};
        Points result = simplify(Points(points.begin(), points.begin() + std::ptrdiff_t(farthest) + 1), epsilon);
        result.pop_back();
        const Points second = simplify(Points(points.begin() + std::ptrdiff_t(farthest), points.end()), epsilon);
        result.insert(result.end(), second.begin(), second.end());
        return result;
    }

private:
    struct YThenX {
        bool operator()(glm::ivec2 a, glm::ivec2 b) const { return a.y < b.y || (a.y == b.y && a.x < b.x); }
    };

    // Calls meet(a, b, ua, ub) for every edge a-b whose box meets the box of
    // s-e and that is not parallel to it, with the fractions of the way along
    // s-e and along a-b where their lines cross; true as soon as meet is.
    template <typename Meet>
    bool anyEdge(glm::vec2 s, glm::vec2 e, Meet meet) const
    {
        for (const RCRef<Polygon>& area : areas) {
            const std::vector<glm::vec2>& corners = area->getVertices();
            for (std::size_t j = 0; j < corners.size(); ++j) {
                const glm::vec2 a = corners[j];
                const glm::vec2 b = corners[(j + 1) % corners.size()];
                if (std::min(s.x, e.x) > std::max(a.x, b.x) || std::min(a.x, b.x) > std::max(s.x, e.x)
                    || std::min(s.y, e.y) > std::max(a.y, b.y) || std::min(a.y, b.y) > std::max(s.y, e.y))
                    continue;
                const float den = (b.y - a.y) * (e.x - s.x) - (b.x - a.x) * (e.y - s.y);
                if (std::fabs(double(den)) < double(1e-6f))
                    continue;
                const float ua = ((b.x - a.x) * (s.y - a.y) - (b.y - a.y) * (s.x - a.x)) / den;
                const float ub = ((e.x - s.x) * (s.y - a.y) - (e.y - s.y) * (s.x - a.x)) / den;
                if (meet(a, b, ua, ub))
                    return true;
            }
        }
        return false;
    }

    bool crossesAnEdge(glm::vec2 s, glm::vec2 e) const
    {
        return anyEdge(s, e, [s, e](glm::vec2 a, glm::vec2 b, float ua, float ub) {
            return a != s && a != e && b != s && b != e && ua > 0.0f && ua < 1.0f && ub > 0.0f && ub < 1.0f;
        });
    }

    // Splits s-e wherever it meets an edge that is not parallel to it, and
    // tests the middle of every piece.
    bool leavesTheFloor(glm::vec2 s, glm::vec2 e) const
    {
        std::vector<float> at{0.0f, 1.0f};
        anyEdge(s, e, [&at](glm::vec2, glm::vec2, float ua, float ub) {
            if (ua >= 0.0f && ua <= 1.0f && ub >= 0.0f && ub <= 1.0f)
                at.push_back(ua);
            return false;
        });
        std::sort(at.begin(), at.end());
        for (std::size_t i = 0; i + 1 < at.size(); ++i)
            if (at[i + 1] > at[i] && !onTheFloor(areas, s + (e - s) * ((at[i] + at[i + 1]) * 0.5f)))
                return true;
        return false;
    }

    const std::vector<RCRef<Polygon>>& areas;
    vorel::test::PlainHeap openList;
    std::set<glm::ivec2, YThenX> closedSet;
    std::map<glm::ivec2, glm::ivec2, YThenX> cameFrom;
    std::map<glm::ivec2, float, YThenX> stepCosts;
};

// Rooms of random concave, self-crossing and overlapping areas, some with a
// small comb maze, searched between random points, many outside every area,
// with random thresholds: the path finder finds exactly the plain search's
// paths, also in a second search over the same areas.
TEST(Pathfinder, FindsThePlainSearchsPaths)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        Pathfinder finder;
        if (seed % 3 == 0)
            finder.addWalkableArea(makeCombMaze(-16, 8, 240, 160, 8));
        for (const RCRef<Polygon>& area : randomAreas(seed))
            finder.addWalkableArea(area.get());
        PlainSearch plain(finder.getWalkableAreas());
        std::mt19937 random(seed);
        for (int i = 0; i < 6; ++i) {
            const glm::ivec2 start(int(random() % 320) - 60, int(random() % 280) - 60);
            const glm::ivec2 goal(int(random() % 320) - 60, int(random() % 280) - 60);
            const float epsilon = i % 3 == 0 ? 0.0f : float(random() % 4001) / 10.0f;
            const Points expected = plain.findPath(start, goal, epsilon);
            ASSERT_EQ(finder.findPath(start, goal, epsilon), expected)
                << "seed " << seed << " from " << start.x << "," << start.y << " to " << goal.x << "," << goal.y
                << " epsilon " << epsilon << ": " << describe(expected);
        }
    }
}

// Random walks of uneven steps, some far from the origin, thinned over a
// room: the path finder keeps exactly the plain thinning's points, ties in
// the farthest distance included.
TEST(Pathfinder, ThinsLikeThePlainThinning)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        const int origin = seed % 5 == 0 ? int(random() % 4000000) - 2000000 : 0;
        Pathfinder finder;
        finder.addWalkableArea(makeCombMaze(origin - 16, 8, 240, 160, 8));
        if (origin == 0) {
            for (const RCRef<Polygon>& area : randomAreas(seed))
                finder.addWalkableArea(area.get());
        }
        PlainSearch plain(finder.getWalkableAreas());
        const int stepLimit = seed % 4 == 0 ? 2 : int(4 + random() % 60);
        glm::ivec2 point(origin + int(random() % 200), int(random() % 200) - 20);
        Points walk;
        for (int i = 0; i < 300; ++i) {
            if (std::find(walk.begin(), walk.end(), point) == walk.end())
                walk.push_back(point);
            point += glm::ivec2(int(random() % (2 * stepLimit + 1)) - stepLimit,
                                int(random() % (2 * stepLimit + 1)) - stepLimit);
        }
        const float epsilon = seed % 3 == 0 ? 0.0f : float(random() % 4001) / 10.0f;
        ASSERT_EQ(finder.simplifyPath(walk, epsilon), plain.simplify(walk, epsilon)) << "seed " << seed;
    }
}

// Floors of rooms, clockwise on screen, with corners on cell points or off
// them: a rectangle with rectangular notches cut into its top and bottom
// edges, an L in any of its four turns, and a comb maze.
class RandomFloors {
public:
    explicit RandomFloors(unsigned seed) : random(seed) {}

    int between(int low, int high) { return low + int(random() % unsigned(high - low + 1)); }

    Polygon* notched(int left, int top, int width, int height)
    {
        const int grain = random() % 2 ? 4 : 1;
        auto at = [grain](int v) { return float(v / grain * grain); };
        Polygon* floor = new Polygon;
        const int notches = between(1, 3), slot = width / notches;
        floor->addPoint({at(left), at(top)});
        for (int i = 0; i < notches; ++i) {
            const int x0 = left + slot * i + between(4, slot / 3), x1 = x0 + between(8, slot / 2);
            const int depth = between(8, height / 2 - 4);
            for (glm::ivec2 corner : {glm::ivec2(x0, top), {x0, top + depth}, {x1, top + depth}, {x1, top}})
                floor->addPoint({at(corner.x), at(corner.y)});
        }
        floor->addPoint({at(left + width), at(top)});
        floor->addPoint({at(left + width), at(top + height)});
        for (int i = notches - 1; i >= 0; --i) {
            const int x1 = left + slot * i + slot - between(4, slot / 3), x0 = x1 - between(8, slot / 2);
            const int depth = between(8, height / 2 - 4);
            const int bottom = top + height;
            for (glm::ivec2 corner : {glm::ivec2(x1, bottom), {x1, bottom - depth}, {x0, bottom - depth}, {x0, bottom}})
                floor->addPoint({at(corner.x), at(corner.y)});
        }
        floor->addPoint({at(left), at(top + height)});
        return floor;
    }

    Polygon* lShape(int left, int top, int width, int height)
    {
        const int armX = between(12, width - 12), armY = between(12, height - 12);
        std::vector<glm::vec2> corners{{0, 0}, {armX, 0}, {armX, armY}, {width, armY}, {width, height}, {0, height}};
        // Mirrored about one axis, the corners run the other way round.
        const bool mirrorX = random() % 2, mirrorY = random() % 2;
        for (glm::vec2& corner : corners)
            corner = {float(left) + (mirrorX ? float(width) - corner.x : corner.x),
                      float(top) + (mirrorY ? float(height) - corner.y : corner.y)};
        if (mirrorX != mirrorY)
            std::reverse(corners.begin(), corners.end());
        Polygon* floor = new Polygon;
        for (glm::vec2 corner : corners)
            floor->addPoint(corner);
        return floor;
    }

    Polygon* any(int left, int top)
    {
        const int width = between(120, 360), height = between(80, 240);
        switch (random() % 3) {
        case 0:
            return notched(left, top, width, height);
        case 1:
            return lShape(left, top, width, height);
        default:
            return makeCombMaze(left, top, width, 160, int(width - 20) / 25);
        }
    }

    std::mt19937 random;
};

// Rooms of one to three such floors, apart or overlapping, searched with
// threshold 0 between random points: every path stays on the floor but for
// the corners a grid step cuts.
TEST(Pathfinder, PathsStayOnTheFloorOfRandomRooms)
{
    int paths = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomFloors floors(seed);
        Pathfinder finder;
        const int count = floors.between(1, 3);
        for (int i = 0; i < count; ++i)
            finder.addWalkableArea(floors.any(floors.between(-20, 200), floors.between(-20, 120)));
        for (int i = 0; i < 8; ++i) {
            const glm::ivec2 start(floors.between(-40, 600), floors.between(-40, 400));
            const glm::ivec2 goal(floors.between(-40, 600), floors.between(-40, 400));
            const Points path = finder.findPath(start, goal, 0.0f);
            paths += !path.empty();
            ASSERT_LE(deepestStray(finder.getWalkableAreas(), path), cellSlack)
                << "seed " << seed << " from " << start.x << "," << start.y << " to " << goal.x << "," << goal.y
                << ": " << describe(path);
        }
    }
    EXPECT_GT(paths, 1500);
}

} // namespace
