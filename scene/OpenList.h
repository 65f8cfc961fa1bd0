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
#include <limits>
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
    // Cells must lie in the rectangle first..last, priorities must be finite,
    // and a cell is pushed at most once.
    OpenList(glm::ivec2 first, glm::ivec2 last);

    bool empty() const { return count == 0; }
    // Appends the node and sifts it up past every strictly greater parent.
    void push(PathNode node);
    // Takes out the root; the last entry takes its place and sinks.
    PathNode pop();
    // Gives the cell's entry a new priority and rebuilds the whole heap
    // bottom-up; the cell must be in the list.
    void reprioritise(glm::ivec2 cell, float priority);

private:
    // A cell is known by its slot, the number of pushes before its own.
    struct Entry {
        float priority;
        std::uint32_t slot;
    };
    static constexpr Entry missing{std::numeric_limits<float>::infinity(), 0};

    // The child that a passing hole takes first: the right one unless it is
    // greater than the left one. Missing children are infinite, so a finite
    // entry never sinks into one and the last left child is taken alone.
    std::size_t pickedChild(std::size_t position) const
    {
        const std::size_t left = 2 * position + 1;
        return entries[left + 1].priority > entries[left].priority ? left : left + 1;
    }
    bool isTie(std::size_t position) const
    {
        return !(entries[position].priority < entries[pickedChild(position)].priority);
    }
    void place(std::size_t position, Entry entry)
    {
        entries[position] = entry;
        positions[entry.slot] = std::uint32_t(position);
    }
    // Only for places in the heap: beyond it an infinite entry would count as
    // a tie.
    void markTie(std::size_t position)
    {
        const std::uint64_t bit = std::uint64_t(1) << (position % 64);
        std::uint64_t& word = ties[position / 64];
        word = (word & ~bit) | (isTie(position) ? bit : 0);
    }
    bool isMarkedTie(std::size_t position) const { return (ties[position / 64] >> (position % 64)) & 1; }
    std::size_t sink(std::size_t hole, Entry entry);
    void sinkTie(std::size_t position);
    void rebuild(std::size_t changed);
    void markTiesUp(std::size_t from, std::size_t to);

    // The first count entries are the heap, the rest stand for missing
    // children.
    std::size_t count = 0;
    std::vector<Entry> entries;
    // By slot.
    std::vector<glm::ivec2> cells;
    std::vector<std::uint32_t> positions;
    CellMap<std::uint32_t> slots;
    // Bit p: entry p has children and is not smaller than its picked child.
    std::vector<std::uint64_t> ties;
};

} // namespace vorel
