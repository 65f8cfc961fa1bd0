#pragma once
// Which 4x4-pixel cells are walkable for one search of the path finder: a cell
// is walkable when one of the areas contains its top-left corner point. Each
// cell is judged once, and whole rows at a time for areas with whole-number
// corners, where the winding of a row follows from the edges that cross it.

#include "core/RCBase.h"
#include "scene/CellMap.h"
#include "scene/Polygon.h"

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace vorel {

// The union of bounding boxes of a list of areas.
struct AreaBounds {
    float minX = 1000000.0f;
    float minY = 1000000.0f;
    float maxX = -1000000.0f;
    float maxY = -1000000.0f;
};

class WalkableGrid {
public:
    using Key = CellMap<std::uint8_t>::Key;

    explicit WalkableGrid(const std::vector<RCRef<Polygon>>& areas);

    bool isWalkable(glm::ivec2 cell) { return cells.contains(cell) && isWalkable(cell, cells.keyOf(cell)); }
    // For a cell of the rectangle or its margin and its key; keys are those of
    // any CellMap over the same rectangle.
    bool isWalkable(glm::ivec2 cell, Key key)
    {
        const std::uint8_t state = cells[key];
        return (state & judged) ? (state & walkable) != 0 : judge(cell);
    }
    const AreaBounds& getAreaBounds() const { return bounds; }
    // The smallest rectangle of cells that holds every walkable cell.
    glm::ivec2 getFirstCell() const { return first; }
    glm::ivec2 getLastCell() const { return last; }

private:
    WalkableGrid(const std::vector<RCRef<Polygon>>& areas, const AreaBounds& bounds);
    static constexpr std::uint8_t judged = 1;
    static constexpr std::uint8_t walkable = 2;

    bool judge(glm::ivec2 cell);
    void judgeRow(int row);
    void markWholeNumberArea(const Polygon& area, int row);

    AreaBounds bounds;
    glm::ivec2 first;
    glm::ivec2 last;
    CellMap<std::uint8_t> cells;
    // Areas judged row by row, and the others, judged cell by cell.
    std::vector<const Polygon*> rowAreas;
    std::vector<const Polygon*> cellAreas;
    std::vector<bool> rowJudged;
    std::vector<int> windingSteps;
};

} // namespace vorel
