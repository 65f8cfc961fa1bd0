#pragma once
// The path finder's open list: cells found and not yet expanded, as a binary
// heap on priority (smallest first) whose fixed rules decide every tie the
// same way. It knows where each cell stands, so a priority change finds its
// entry at once, and which entries are not below their picked child, so that
// rebuilding the heap after a priority change touches only the entries that
// can move.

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
    // Takes out the root; the last entry takes its place and sinks.
    PathNode pop();
    // Gives the cell's entry a new priority and rebuilds the whole heap
    // bottom-up; the cell must be in the list.
    void reprioritise(glm::ivec2 cell, float priority);

private:
    // The child that a passing hole takes first: the right one unless it is
    // greater than the left one; 0 when there is none.
    std::size_t pickedChild(std::size_t position) const
    {
        const std::size_t left = 2 * position + 1;
        if (left >= heap.size())
            return 0;
        if (left + 1 == heap.size() || heap[left + 1].priority > heap[left].priority)
            return left;
        return left + 1;
    }
    void place(std::size_t position, PathNode node);
    void siftUp(std::size_t hole, PathNode value);
    void sink(std::size_t hole, PathNode value);
    void refreshTies();

    std::vector<PathNode> heap;
    CellMap<std::int32_t> positions;
    // Bit p: entry p has children and is not smaller than its picked child.
    std::vector<std::uint64_t> ties;
    // Positions whose priority changed since the tie bits were refreshed.
    std::vector<std::size_t> touched;
    std::vector<std::size_t> ancestors;
};

} // namespace vorel
