#include "scene/WalkableGrid.h"

#include <algorithm>
#include <cmath>

namespace vorel {

namespace {

// Cells beyond this never arise from screen coordinates; the bound keeps
// four times a cell within an int.
constexpr float cellLimit = float(1 << 27);
// Corners up to this size make the winding and edge tests exact in single
// precision, so rows can be judged with integer arithmetic.
constexpr float wholeNumberLimit = 2048.0f;

std::int64_t floorDiv(std::int64_t a, std::int64_t d)
{
    return a / d - ((a % d != 0 && a < 0) ? 1 : 0);
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t d)
{
    return -floorDiv(-a, d);
}

int clampCell(float v)
{
    return int(std::clamp(v, -cellLimit, cellLimit));
}

bool hasWholeNumberCorners(const Polygon& area)
{
    for (glm::vec2 v : area.getVertices())
        for (float c : {v.x, v.y})
            if (!(std::fabs(c) <= wholeNumberLimit) || c != std::trunc(c))
                return false;
    return true;
}

AreaBounds unionOfBounds(const std::vector<RCRef<Polygon>>& areas)
{
    AreaBounds bounds;
    for (const RCRef<Polygon>& area : areas) {
        bounds.maxX = std::max(bounds.maxX, area->getMaxX());
        bounds.maxY = std::max(bounds.maxY, area->getMaxY());
        bounds.minX = std::min(bounds.minX, area->getMinX());
        bounds.minY = std::min(bounds.minY, area->getMinY());
    }
    return bounds;
}

} // namespace

WalkableGrid::WalkableGrid(const std::vector<RCRef<Polygon>>& areas)
    : WalkableGrid(areas, unionOfBounds(areas))
{
}

// The cells whose corner point lies in the union box, first beyond last when
// there is none.
WalkableGrid::WalkableGrid(const std::vector<RCRef<Polygon>>& areas, const AreaBounds& bounds)
    : bounds(bounds),
      first(bounds.minX <= bounds.maxX && bounds.minY <= bounds.maxY
                ? glm::ivec2(clampCell(std::ceil(bounds.minX * 0.25f)), clampCell(std::ceil(bounds.minY * 0.25f)))
                : glm::ivec2(0, 0)),
      last(bounds.minX <= bounds.maxX && bounds.minY <= bounds.maxY
               ? glm::ivec2(clampCell(std::floor(bounds.maxX * 0.25f)), clampCell(std::floor(bounds.maxY * 0.25f)))
               : glm::ivec2(-1, -1)),
      cells(first, last)
{
    for (const RCRef<Polygon>& area : areas) {
        if (cells.isDense() && hasWholeNumberCorners(*area))
            rowAreas.push_back(area.get());
        else
            cellAreas.push_back(area.get());
    }
    if (!rowAreas.empty())
        rowJudged.assign(std::size_t(last.y - first.y + 1), false);
}

// A cell is marked judged only once its row has been judged by the areas with
// whole-number corners, which mark the cells they hold, and all the others of
// the row when no area is left to judge cells one by one. Margin cells lie
// outside every area's box.
bool WalkableGrid::judge(glm::ivec2 cell)
{
    if (!cells.contains(cell)) {
        cells[cell] = judged;
        return false;
    }
    if (!rowAreas.empty() && !rowJudged[std::size_t(cell.y - first.y)]) {
        judgeRow(cell.y);
        if (cells[cell] & judged)
            return cells[cell] & walkable;
    }
    std::uint8_t& state = cells[cell];
    bool inside = false;
    for (const Polygon* area : cellAreas)
        if (area->contains(cell * 4)) {
            inside = true;
            break;
        }
    state = inside ? judged | walkable : judged;
    return inside;
}

void WalkableGrid::judgeRow(int row)
{
    rowJudged[std::size_t(row - first.y)] = true;
    for (const Polygon* area : rowAreas)
        markWholeNumberArea(*area, row);
    if (cellAreas.empty()) {
        const Key rowStart = cells.keyOf({first.x, row});
        for (Key column = 0; column <= Key(last.x - first.x); ++column)
            cells[rowStart + column] |= judged;
    }
}

// With whole-number corners, contains(4 * cell) is exact integer geometry: a
// point is on an edge only when it lies on the segment, and an edge adds to the
// winding only when its y range holds the row. Along the row, the cross
// product of an edge is linear in x, so each crossing edge adds its winding to
// every cell left of one column.
void WalkableGrid::markWholeNumberArea(const Polygon& area, int row)
{
    const std::int64_t py = std::int64_t(row) * 4;
    if (float(py) < area.getMinY() || float(py) > area.getMaxY())
        return;
    const std::int64_t c0 = std::max<std::int64_t>(ceilDiv(std::int64_t(area.getMinX()), 4), first.x);
    const std::int64_t c1 = std::min<std::int64_t>(floorDiv(std::int64_t(area.getMaxX()), 4), last.x);
    if (c0 > c1)
        return;
    // Along a row, keys grow by one from cell to cell.
    const Key rowStart = cells.keyOf({first.x, row});
    auto cellAt = [&](std::int64_t cx) -> std::uint8_t& { return cells[rowStart + Key(cx - first.x)]; };
    auto mark = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t cx = std::max(from, c0); cx <= std::min(to, c1); ++cx)
            cellAt(cx) = judged | walkable;
    };
    windingSteps.assign(std::size_t(c1 - c0 + 1), 0);
    auto addWinding = [&](std::int64_t lastColumn, int winding) {
        if (lastColumn >= c0)
            windingSteps[std::size_t(std::min(lastColumn, c1) - c0)] += winding;
    };
    const std::vector<glm::vec2>& corners = area.getVertices();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec2 fa = corners[i];
        const glm::vec2 fb = corners[i + 1 == corners.size() ? 0 : i + 1];
        const std::int64_t ax = std::int64_t(fa.x), ay = std::int64_t(fa.y);
        const std::int64_t bx = std::int64_t(fb.x), by = std::int64_t(fb.y);
        if (py < std::min(ay, by) || py > std::max(ay, by))
            continue;
        if (ay == by) {
            mark(ceilDiv(std::min(ax, bx), 4), floorDiv(std::max(ax, bx), 4));
            continue;
        }
        // cross(px) = k + px * m
        const std::int64_t m = ay - by;
        const std::int64_t k = ax * (by - py) + bx * (py - ay);
        if (k % m == 0 && (k / m) % 4 == 0)
            mark(-k / m / 4, -k / m / 4);
        if (ay <= py) {
            if (by > py)  // counts where cross > 0: 4 cx (-m) < k
                addWinding(ceilDiv(k, -4 * m) - 1, 1);
        } else if (by <= py) {  // counts where cross < 0: 4 cx m < -k
            addWinding(ceilDiv(-k, 4 * m) - 1, -1);
        }
    }
    int winding = 0;
    for (std::int64_t cx = c1; cx >= c0; --cx) {
        winding += windingSteps[std::size_t(cx - c0)];
        if (winding > 0)
            cellAt(cx) = judged | walkable;
    }
}

} // namespace vorel
