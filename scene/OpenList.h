#pragma once
// The path finder's open list: cells found and not yet expanded, as a binary
// heap on priority (smallest first) whose fixed rules decide every tie the
// same way. It knows where each cell stands, and which entries are not below
// their smaller child, so that rebuilding the heap after a priority change
// touches only the entries that can move.

#include "scene/CellMap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace vorel {

struct PathNode {
    int x;
    int y;
    float priority;
};

class OpenList {
public:
    // Cells must lie in the rectangle first..last.
    OpenList(glm::ivec2 first, glm::ivec2 last);

    bool empty() const { return heap.empty(); }
    // Appends the node and sifts it up past every strictly greater parent.
    void push(PathNode node);
    // Takes out the root: the last entry fills its place, sifted down then up.
    PathNode pop();
    // Gives the cell's entry a new priority and rebuilds the whole heap
    // bottom-up; the cell must be in the list.
    void reprioritise(glm::ivec2 cell, float priority);

private:
    void place(std::size_t position, PathNode node);
    void siftUp(std::size_t hole, std::size_t top, PathNode value);
    void adjust(std::size_t hole, PathNode value);
    // The child adjust moves up first: the right one unless it is greater; 0 for none.
    std::size_t pickedChild(std::size_t position) const;
    bool isTie(std::size_t position) const;
    void rotateEqualRun(std::size_t position);
    void refreshTies();
    void setTie(std::size_t position);

    std::vector<PathNode> heap;
    CellMap<std::int32_t> positions;
    // Bit p: entry p has children and is not smaller than the smaller one.
    std::vector<std::uint64_t> ties;
    // Positions written since the tie bits were last refreshed.
    std::vector<std::size_t> touched;
};

} // namespace vorel
