#include "scene/Pathfinder.h"

#include "core/ILog.h"
#include "scene/FollowPath.h"
#include "scene/OpenList.h"
#include "scene/SceneElement.h"
#include "scene/ScriptException.h"
#include "scene/WalkableGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

vorel::Pathfinder* pathfinder = nullptr;

namespace vorel {

namespace {

constexpr float diagonalCost = 1.4142135f;
// In the order the search looks at them.
constexpr glm::ivec2 neighbourSteps[8] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, 1}, {0, -1}, {1, -1}, {-1, -1}};

// Search state of a cell: expanded, the cost of the step it was last reached
// by (none, straight or diagonal), and that step's index in neighbourSteps;
// besides, kept from search to search, whether the grid has been asked about
// the cell and found it not walkable, so that a neighbour is passed over
// after a single load and test.
constexpr std::uint8_t closed = 1;
constexpr std::uint8_t reachedStraight = 2;
constexpr std::uint8_t reachedDiagonally = 4;
constexpr int stepShift = 3;
constexpr std::uint8_t stepMask = 7;
constexpr std::uint8_t judged = 64;
constexpr std::uint8_t notWalkable = 128;

bool lessInScanOrder(std::int64_t d, glm::ivec2 cell, std::int64_t bestD, glm::ivec2 best)
{
    if (d != bestD)
        return d < bestD;
    return cell.x < best.x || (cell.x == best.x && cell.y < best.y);
}

// How far v lies outside [from, to); 0 inside.
std::int64_t distanceToRange(int v, int from, int to)
{
    if (v < from)
        return std::int64_t(from) - v;
    if (v >= to)
        return std::int64_t(v) - (to - 1);
    return 0;
}

// Scanning every column from the left and every cell of it from the top, the
// first walkable cell nearest to cell (closer than 1000000000 squared cells).
// Columns are visited outward from cell's column and each column outward from
// cell's row, stopping where no nearer cell can follow, which gives the same
// cell as the full scan.
glm::ivec2 nearestWalkable(WalkableGrid& grid, glm::ivec2 cell)
{
    if (grid.isWalkable(cell))
        return cell;
    const auto [minX, minY, maxX, maxY] = grid.getAreaBounds();
    // The scanned columns [x0, x1) and rows [y0, y1): those x with x0 <= x and
    // (float)x < maxX / 4, and likewise y.
    auto scanStart = [](float min) { return int(std::clamp(std::floor(min * 0.25f), -float(1 << 27), float(1 << 27))); };
    auto scanEnd = [](int start, float max) {
        const float end = std::ceil(max * 0.25f);
        return end > float(start) ? int(std::min(end, float(1 << 27))) : start;
    };
    const int x0 = scanStart(minX), x1 = scanEnd(x0, maxX);
    const int y0 = scanStart(minY), y1 = scanEnd(y0, maxY);
    glm::ivec2 best = cell;
    std::int64_t bestD = 1000000000;
    bool found = false;
    const std::int64_t firstDx = distanceToRange(cell.x, x0, x1);
    const std::int64_t lastDx = std::max(std::abs(std::int64_t(x0) - cell.x), std::abs(std::int64_t(x1) - 1 - cell.x));
    const std::int64_t firstDy = distanceToRange(cell.y, y0, y1);
    for (std::int64_t dx = firstDx; dx <= lastDx && dx * dx <= bestD; ++dx) {
        for (int xSide = dx == 0 ? 1 : 0; xSide < 2; ++xSide) {
            const std::int64_t x = xSide == 0 ? cell.x - dx : cell.x + dx;
            if (x < x0 || x >= x1)
                continue;
            for (std::int64_t dy = firstDy; dx * dx + dy * dy <= bestD; ++dy) {
                bool columnDone = false;
                bool anyInRange = false;
                for (int ySide = dy == 0 ? 1 : 0; ySide < 2; ++ySide) {
                    const std::int64_t y = ySide == 0 ? cell.y - dy : cell.y + dy;
                    if (y < y0 || y >= y1)
                        continue;
                    anyInRange = true;
                    const glm::ivec2 c{int(x), int(y)};
                    if (!grid.isWalkable(c))
                        continue;
                    const std::int64_t d = dx * dx + dy * dy;
                    if (found ? lessInScanOrder(d, c, bestD, best) : d < bestD) {
                        best = c;
                        bestD = d;
                        found = true;
                    }
                    columnDone = true;
                    break;
                }
                if (columnDone || !anyInRange)
                    break;
            }
        }
    }
    return best;
}

} // namespace

float cellDistance(glm::ivec2 a, glm::ivec2 b)
{
    const float dx = float(a.x - b.x);
    const float dy = float(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

void Pathfinder::addWalkableArea(Polygon* area)
{
    if (!area) {
        raiseScriptException("Called addWalkableArea with NULL reference.");
        return;
    }
    walkableAreas.emplace_back(area);
    index.reset();
}

void Pathfinder::clearWalkableAreas()
{
    walkableAreas.clear();
    index.reset();
}

namespace {

std::vector<std::size_t> cornerCountsOf(const std::vector<RCRef<Polygon>>& areas)
{
    std::vector<std::size_t> counts;
    counts.reserve(areas.size());
    for (const RCRef<Polygon>& area : areas)
        counts.push_back(area->getVertices().size());
    return counts;
}

} // namespace

Pathfinder::AreaIndex::AreaIndex(const std::vector<RCRef<Polygon>>& areas)
    : cornerCounts(cornerCountsOf(areas)), grid(areas), edges(areas),
      searchState(grid.getFirstCell(), grid.getLastCell()), openList(grid.getFirstCell(), grid.getLastCell())
{
}

Pathfinder::AreaIndex& Pathfinder::areaIndex()
{
    const bool current = index && std::equal(walkableAreas.begin(), walkableAreas.end(), index->cornerCounts.begin(),
                                             [](const RCRef<Polygon>& area, std::size_t count) {
                                                 return area->getVertices().size() == count;
                                             });
    if (!current)
        index = std::make_unique<AreaIndex>(walkableAreas);
    return *index;
}

glm::ivec2 Pathfinder::nearestWalkableCell(glm::ivec2 cell)
{
    return nearestWalkable(areaIndex().grid, cell);
}

bool Pathfinder::findAndFollowPath(SceneElement* sprite, int x, int y, float simplificationEpsilon, float walkSpeed,
                                   int& outX, int& outY)
{
    if (!sprite) {
        raiseScriptException("Called pathFindTo with NULL reference.");
        return false;
    }
    // Truncated toward zero; positions beyond the int range (or NaN) saturate.
    auto toInt = [](float v) {
        return v != v ? 0 : int(std::clamp(v, -2147483648.0f, 2147483520.0f));
    };
    const std::vector<glm::ivec2> points =
        findPath({toInt(sprite->getX()), toInt(sprite->getY())}, {x, y}, simplificationEpsilon);
    if (points.empty()) {
        logger->log("Path empty!\n");
        return false;
    }
    sprite->removeControllers(ControllerType::FollowPath);
    sprite->addController(new FollowPath(sprite, points, walkSpeed));
    outX = points.back().x;
    outY = points.back().y;
    return true;
}

std::vector<glm::ivec2> Pathfinder::findPath(glm::ivec2 start, glm::ivec2 goal, float simplificationEpsilon)
{
    if (walkableAreas.empty())
        return {};
    AreaIndex& areas = areaIndex();
    WalkableGrid& grid = areas.grid;
    start /= 4;
    goal /= 4;
    goal = nearestWalkable(grid, goal);
    start = nearestWalkable(grid, start);
    if (!grid.isWalkable(goal) || !grid.isWalkable(start))
        return {};

    // Greedy best-first: a cell's priority is its distance to the goal plus
    // the cost of the one step that reached it.
    // The grid's keys serve the search state, which spans the same cells.
    // Both are kept from search to search; only the cells the last search
    // pushed hold its state, so only they are cleared.
    CellMap<std::uint8_t>& state = areas.searchState;
    OpenList& openList = areas.openList;
    for (const glm::ivec2 cell : openList.pushedCells())
        state[cell] &= judged | notWalkable;
    openList.clear();
    CellMap<std::uint8_t>::Key stepKeys[8];
    for (int i = 0; i < 8; ++i)
        stepKeys[i] = state.stepKey(neighbourSteps[i]);
    openList.push({start.x, start.y, cellDistance(start, goal)});
    std::vector<glm::ivec2> path;
    while (!openList.empty()) {
        const PathNode node = openList.pop();
        const glm::ivec2 c(node.x, node.y);
        if (std::abs(c.x - goal.x) <= 1 && std::abs(c.y - goal.y) <= 1) {
            path.push_back(goal * 4);
            if (c != goal)
                path.push_back(c * 4);
            for (glm::ivec2 cell = c; state[cell] & (reachedStraight | reachedDiagonally);) {
                cell -= neighbourSteps[(state[cell] >> stepShift) & stepMask];
                path.push_back(cell * 4);
            }
            std::reverse(path.begin(), path.end());
            break;
        }
        const CellMap<std::uint8_t>::Key key = state.keyOf(c);
        state[key] |= closed;
        // Unrolled, each step's kind is known when compiled.
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            const CellMap<std::uint8_t>::Key neighbourKey = key + stepKeys[i];
            std::uint8_t& s = state[neighbourKey];
            if (s & (closed | notWalkable))
                continue;
            const glm::ivec2 n = c + neighbourSteps[i];
            if (!(s & judged)) {
                s |= grid.isWalkable(n, neighbourKey) ? judged : judged | notWalkable;
                if (s & notWalkable)
                    continue;
            }
            const bool straight = neighbourSteps[i].x == 0 || neighbourSteps[i].y == 0;
            const std::uint8_t reached =
                std::uint8_t(judged | (straight ? reachedStraight : reachedDiagonally) | (i << stepShift));
            if (!(s & (reachedStraight | reachedDiagonally))) {
                s = reached;
                openList.push({n.x, n.y, cellDistance(n, goal) + (straight ? 1.0f : diagonalCost)});
            } else if ((s & reachedDiagonally) && straight) {
                s = reached;
                openList.reprioritise(n, cellDistance(n, goal) + 1.0f);
            }
        }
    }
    return simplifyPath(path, simplificationEpsilon);
}

namespace {

// The points of a list, their x and y apart, so that lanes load them at once.
struct PointColumns {
    std::vector<float> x;
    std::vector<float> y;
};

// Four floats, and four results of comparing them, worked on at once.
using Lanes = float __attribute__((vector_size(16)));
using LaneInts = std::int32_t __attribute__((vector_size(16)));

// The squared distances of four points from the segment from s to e.
Lanes squaredSegmentDistances(glm::vec2 s, glm::vec2 e, Lanes px, Lanes py)
{
    const glm::vec2 d = e - s;
    const float len2 = d.x * d.x + d.y * d.y;
    const Lanes t = (px - s.x) * d.x + (py - s.y) * d.y;
    const Lanes pex = e.x - px, pey = e.y - py;
    const Lanes psx = s.x - px, psy = s.y - py;
    const Lanes toEnd = pex * pex + pey * pey;
    const Lanes toStart = psx * psx + psy * psy;
    const Lanes c = (s.y - py) * d.x - (s.x - px) * d.y;
    const Lanes across = c * c / len2;
    return ((t < 0.0f) | (t > len2)) ? (toStart < toEnd ? toStart : toEnd) : across;
}

// The farthest interior point of [first, last] from the segment between the
// two ends (the first of equal ones), and its squared distance; 0 and first
// when there is none or no distance exceeds 0.
std::pair<float, std::size_t> farthestPoint(const PointColumns& points, std::size_t first, std::size_t last)
{
    const glm::vec2 s(points.x[first], points.y[first]);
    const glm::vec2 e(points.x[last], points.y[last]);
    // Each lane keeps the first of its own largest distances; the lanes' first
    // of the largest is then the first overall.
    Lanes largestOfLane{0.0f, 0.0f, 0.0f, 0.0f};
    LaneInts farthestOfLane{0, 0, 0, 0};
    LaneInts index{1, 2, 3, 4};
    for (std::size_t i = first + 1; i < last; i += 4, index += 4) {
        Lanes px, py;
        if (i + 4 <= last) {
            std::memcpy(&px, &points.x[i], sizeof px);
            std::memcpy(&py, &points.y[i], sizeof py);
        } else {
            // Lanes past the range hold the first end, which lies at no
            // distance.
            px = Lanes{} + s.x;
            py = Lanes{} + s.y;
            for (std::size_t lane = 0; i + lane < last; ++lane) {
                px[lane] = points.x[i + lane];
                py[lane] = points.y[i + lane];
            }
        }
        const Lanes d = squaredSegmentDistances(s, e, px, py);
        const LaneInts farther = d > largestOfLane;
        largestOfLane = farther ? d : largestOfLane;
        farthestOfLane = farther ? index : farthestOfLane;
    }
    float largest = 0.0f;
    std::size_t farthest = first;
    for (int lane = 0; lane < 4; ++lane) {
        const std::size_t at = first + std::size_t(farthestOfLane[lane]);
        if (largestOfLane[lane] > largest || (largestOfLane[lane] == largest && largest > 0.0f && at < farthest)) {
            largest = largestOfLane[lane];
            farthest = at;
        }
    }
    return {largest, farthest};
}

} // namespace

// Between two neighbouring meetings the segment crosses no edge, so the
// middle of that piece tells for all of it.
bool Pathfinder::leavesTheFloor(glm::vec2 s, glm::vec2 e, std::vector<float>& meetings) const
{
    meetings.push_back(0.0f);
    meetings.push_back(1.0f);
    std::sort(meetings.begin(), meetings.end());
    for (std::size_t i = 0; i + 1 < meetings.size(); ++i) {
        if (!(meetings[i + 1] > meetings[i]))
            continue;
        const glm::vec2 middle = s + (e - s) * ((meetings[i] + meetings[i + 1]) * 0.5f);
        if (std::none_of(walkableAreas.begin(), walkableAreas.end(),
                         [middle](const RCRef<Polygon>& area) { return area->contains(middle); }))
            return true;
    }
    return false;
}

std::vector<glm::ivec2> Pathfinder::simplifyPath(const std::vector<glm::ivec2>& points, float epsilon)
{
    if (points.empty())
        return {};
    // Below 0 a bend of no width would split the list at its first point again
    // and again.
    epsilon = std::max(epsilon, 0.0f);
    // A range whose shortcut may not be taken splits at its farthest point;
    // the ranges are thinned in path order, each adding its points after its
    // first one.
    AreaEdges& edges = areaIndex().edges;
    PointColumns columns;
    columns.x.reserve(points.size());
    columns.y.reserve(points.size());
    for (const glm::ivec2 point : points) {
        columns.x.push_back(float(point.x));
        columns.y.push_back(float(point.y));
    }
    std::vector<glm::ivec2> result{points.front()};
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, points.size() - 1}};
    std::vector<float> meetings;
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        const auto [largest, farthest] = farthestPoint(columns, first, last);
        const glm::vec2 s(columns.x[first], columns.y[first]), e(columns.x[last], columns.y[last]);
        if (largest > epsilon && (edges.crossedBy(s, e, meetings) || leavesTheFloor(s, e, meetings))) {
            ranges.push_back({farthest, last});
            ranges.push_back({first, farthest});
        } else {
            result.push_back(points[last]);
        }
    }
    return result;
}

} // namespace vorel
