#include "scene/Pathfinder.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

vorel::Pathfinder* pathfinder = nullptr;

namespace vorel {

namespace {

struct PathNode {
    int x;
    int y;
    float priority;
};

struct CellOrder {
    bool operator()(glm::ivec2 a, glm::ivec2 b) const { return a.y < b.y || (a.y == b.y && a.x < b.x); }
};

// Moves the hole at position hole down to the leaves, always taking the left
// child unless the right one is not greater, then sifts value up from there
// but not above top.
void adjustHeap(std::vector<PathNode>& heap, std::size_t hole, PathNode value)
{
    const std::size_t top = hole;
    const std::size_t len = heap.size();
    std::size_t child = hole;
    while (child < (len - 1) / 2) {
        child = 2 * (child + 1);
        if (heap[child].priority > heap[child - 1].priority)
            --child;
        heap[hole] = heap[child];
        hole = child;
    }
    if ((len & 1) == 0 && child == (len - 2) / 2) {
        child = 2 * (child + 1);
        heap[hole] = heap[child - 1];
        hole = child - 1;
    }
    while (hole > top) {
        const std::size_t parent = (hole - 1) / 2;
        if (!(heap[parent].priority > value.priority))
            break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = value;
}

void pushHeap(std::vector<PathNode>& heap, PathNode node)
{
    heap.push_back(node);
    std::size_t hole = heap.size() - 1;
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!(heap[parent].priority > node.priority))
            break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = node;
}

PathNode popHeap(std::vector<PathNode>& heap)
{
    const PathNode root = heap.front();
    const PathNode last = heap.back();
    heap.pop_back();
    if (!heap.empty())
        adjustHeap(heap, 0, last);
    return root;
}

void makeHeap(std::vector<PathNode>& heap)
{
    if (heap.size() < 2)
        return;
    for (std::size_t p = (heap.size() - 2) / 2 + 1; p-- > 0;)
        adjustHeap(heap, p, heap[p]);
}

constexpr float diagonalCost = 1.4142135f;
const glm::ivec2 neighbourSteps[8] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, 1}, {0, -1}, {1, -1}, {-1, -1}};

} // namespace

float cellDistance(glm::ivec2 a, glm::ivec2 b)
{
    const float dx = float(a.x - b.x);
    const float dy = float(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

void Pathfinder::addWalkableArea(Polygon* area)
{
    walkableAreas.emplace_back(area);
}

void Pathfinder::clearWalkableAreas()
{
    walkableAreas.clear();
}

bool Pathfinder::isWalkable(glm::ivec2 cell) const
{
    for (const RCRef<Polygon>& area : walkableAreas)
        if (area->contains(cell * 4))
            return true;
    return false;
}

glm::ivec2 Pathfinder::nearestWalkableCell(glm::ivec2 cell) const
{
    if (isWalkable(cell))
        return cell;
    float minX = 1000000.0f, minY = 1000000.0f, maxX = -1000000.0f, maxY = -1000000.0f;
    for (const RCRef<Polygon>& area : walkableAreas) {
        maxX = std::max(maxX, area->getMaxX());
        maxY = std::max(maxY, area->getMaxY());
        minX = std::min(minX, area->getMinX());
        minY = std::min(minY, area->getMinY());
    }
    glm::ivec2 best = cell;
    int bestDistance = 1000000000;
    for (int x = int(std::floor(minX * 0.25f)); float(x) < maxX * 0.25f; ++x)
        for (int y = int(std::floor(minY * 0.25f)); float(y) < maxY * 0.25f; ++y) {
            const int d = (x - cell.x) * (x - cell.x) + (y - cell.y) * (y - cell.y);
            if (d < bestDistance && isWalkable({x, y})) {
                best = {x, y};
                bestDistance = d;
            }
        }
    return best;
}

std::vector<glm::ivec2> Pathfinder::findPath(glm::ivec2 start, glm::ivec2 goal, float simplificationEpsilon)
{
    std::vector<glm::ivec2> path;
    if (!walkableAreas.empty()) {
        start /= 4;
        goal /= 4;
        goal = nearestWalkableCell(goal);
        start = nearestWalkableCell(start);
        if (isWalkable(goal)) {
            std::vector<PathNode> openList;
            std::set<glm::ivec2, CellOrder> closedSet;
            std::map<glm::ivec2, glm::ivec2, CellOrder> cameFrom;
            std::map<glm::ivec2, float, CellOrder> stepCosts;
            if (isWalkable(start))
                openList.push_back({start.x, start.y, cellDistance(start, goal)});
            while (!openList.empty()) {
                const PathNode node = popHeap(openList);
                const glm::ivec2 c(node.x, node.y);
                if (std::abs(c.x - goal.x) <= 1 && std::abs(c.y - goal.y) <= 1) {
                    path.push_back(goal * 4);
                    if (c != goal)
                        path.insert(path.begin(), c * 4);
                    for (auto it = cameFrom.find(path.front() / 4); it != cameFrom.end(); it = cameFrom.find(path.front() / 4))
                        path.insert(path.begin(), it->second * 4);
                    break;
                }
                closedSet.insert(c);
                for (const glm::ivec2 step : neighbourSteps) {
                    const glm::ivec2 n = c + step;
                    if (closedSet.count(n) || !isWalkable(n))
                        continue;
                    const float s = (n.x == c.x || n.y == c.y) ? 1.0f : diagonalCost;
                    const auto known = stepCosts.find(n);
                    if (known == stepCosts.end()) {
                        cameFrom[n] = c;
                        pushHeap(openList, {n.x, n.y, cellDistance(n, goal) + s});
                        stepCosts[n] = s;
                    } else if (known->second > s) {
                        cameFrom[n] = c;
                        for (PathNode& entry : openList)
                            if (entry.x == n.x && entry.y == n.y) {
                                entry.priority = cellDistance(n, goal) + s;
                                known->second = s;
                                break;
                            }
                        makeHeap(openList);
                    }
                }
            }
        }
    }
    return simplifyPath(path, simplificationEpsilon);
}

namespace {

float squaredSegmentDistance(glm::vec2 s, glm::vec2 e, glm::vec2 p)
{
    const glm::vec2 d = e - s;
    const float t = (p.x - s.x) * d.x + (p.y - s.y) * d.y;
    const float len2 = d.x * d.x + d.y * d.y;
    if (t < 0.0f || t > len2) {
        const glm::vec2 pe = e - p;
        const glm::vec2 ps = s - p;
        return std::min(pe.x * pe.x + pe.y * pe.y, ps.x * ps.x + ps.y * ps.y);
    }
    const float c = (s.y - p.y) * d.x - (s.x - p.x) * d.y;
    return c * c / len2;
}

bool segmentsCross(glm::vec2 s, glm::vec2 e, glm::vec2 a, glm::vec2 b)
{
    if (a == s || a == e || b == s || b == e)
        return false;
    if (std::min(s.x, e.x) > std::max(a.x, b.x) || std::min(a.x, b.x) > std::max(s.x, e.x)
        || std::min(s.y, e.y) > std::max(a.y, b.y) || std::min(a.y, b.y) > std::max(s.y, e.y))
        return false;
    const float den = (b.y - a.y) * (e.x - s.x) - (b.x - a.x) * (e.y - s.y);
    if (std::fabs(double(den)) < double(1e-6f))
        return false;
    const float ua = ((b.x - a.x) * (s.y - a.y) - (b.y - a.y) * (s.x - a.x)) / den;
    const float ub = ((e.x - s.x) * (s.y - a.y) - (e.y - s.y) * (s.x - a.x)) / den;
    return ua > 0.0f && ua < 1.0f && ub > 0.0f && ub < 1.0f;
}

} // namespace

std::vector<glm::ivec2> Pathfinder::simplifyPath(const std::vector<glm::ivec2>& points, float epsilon) const
{
    if (points.empty())
        return {};
    const glm::vec2 s(points.front());
    const glm::vec2 e(points.back());
    float largest = 0.0f;
    std::size_t farthest = 0;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const float d = squaredSegmentDistance(s, e, glm::vec2(points[i]));
        if (d > largest) {
            largest = d;
            farthest = i;
        }
    }
    if (!(largest > std::max(epsilon, 0.0f)))
        return {points.front(), points.back()};
    bool crossed = false;
    for (const RCRef<Polygon>& area : walkableAreas) {
        const std::vector<glm::vec2>& corners = area->getVertices();
        for (std::size_t j = 0; j < corners.size() && !crossed; ++j)
            crossed = segmentsCross(s, e, corners[j], corners[(j + 1) % corners.size()]);
    }
    if (!crossed)
        return {points.front(), points.back()};
    std::vector<glm::ivec2> result = simplifyPath({points.begin(), points.begin() + farthest + 1}, epsilon);
    const std::vector<glm::ivec2> tail = simplifyPath({points.begin() + farthest, points.end()}, epsilon);
    result.pop_back();
    result.insert(result.end(), tail.begin(), tail.end());
    return result;
}

} // namespace vorel
