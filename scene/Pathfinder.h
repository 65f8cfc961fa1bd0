#pragma once
// The path finder: the walkable areas the scripts handed over, a best-first
// search over 4x4-pixel cells of the virtual screen, and the thinning of the
// found path by line of sight.

#include "core/RCBase.h"
#include "scene/AreaEdges.h"
#include "scene/CellMap.h"
#include "scene/OpenList.h"
#include "scene/Polygon.h"
#include "scene/WalkableGrid.h"

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

namespace vorel {

class SceneElement;

// Straight distance between two cells.
float cellDistance(glm::ivec2 a, glm::ivec2 b);

class Pathfinder {
public:
    Pathfinder() = default;
    Pathfinder(const Pathfinder&) = delete;
    Pathfinder& operator=(const Pathfinder&) = delete;
    virtual ~Pathfinder() = default;

    // Appends the area to the walkable list (the same area may be listed
    // twice); a null area raises a script exception instead.
    void addWalkableArea(Polygon* area);
    void clearWalkableAreas();
    const std::vector<RCRef<Polygon>>& getWalkableAreas() const { return walkableAreas; }

    // Walks the sprite from its position to the target (x, y): finds the path
    // with findPath and replaces the sprite's path walk by one along it at
    // walkSpeed pixels per second. Returns true and the path's last point in
    // outX, outY when there is a path; otherwise logs "Path empty!" and leaves
    // the sprite and the out values alone. A null sprite raises a script
    // exception.
    bool findAndFollowPath(SceneElement* sprite, int x, int y, float simplificationEpsilon, float walkSpeed,
                           int& outX, int& outY);

    // The walking path from pixel position start to pixel position goal, both
    // snapped to walkable cells, thinned with simplifyPath; empty when there is
    // none.
    std::vector<glm::ivec2> findPath(glm::ivec2 start, glm::ivec2 goal, float simplificationEpsilon);

    // The cell itself when walkable, else the nearest walkable cell (smallest
    // x, then smallest y, among equally near ones); the cell unchanged when no
    // cell is walkable.
    glm::ivec2 nearestWalkableCell(glm::ivec2 cell);

    // Keeps the first and last point and every bend that is farther than
    // epsilon (a squared distance) from the straight line and whose shortcut
    // would cross an area edge or leave every area.
    std::vector<glm::ivec2> simplifyPath(const std::vector<glm::ivec2>& points, float epsilon);

private:
    // What the searches learn about the area list, kept until the list changes
    // or an area gains corners (areas never lose or move one).
    struct AreaIndex {
        explicit AreaIndex(const std::vector<RCRef<Polygon>>& areas);
        std::vector<std::size_t> cornerCounts;
        WalkableGrid grid;
        AreaEdges edges;
        // The search's storage, over the grid's cells.
        CellMap<std::uint8_t> searchState;
        OpenList openList;
    };
    AreaIndex& areaIndex();
    // Whether a part of the segment s-e lies outside every area, given where
    // it meets the areas' edges (which it then reorders).
    bool leavesTheFloor(glm::vec2 s, glm::vec2 e, std::vector<float>& meetings) const;

    std::vector<RCRef<Polygon>> walkableAreas;
    std::unique_ptr<AreaIndex> index;
};

} // namespace vorel

// The one path finder of the program, created first at start-up.
extern vorel::Pathfinder* pathfinder;
