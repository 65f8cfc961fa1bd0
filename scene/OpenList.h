#pragma once
// The path finder's open list: cells found and not yet expanded, as a binary
// heap on priority (smallest first) whose fixed rules decide every tie the
// same way. It knows where each cell stands, so a priority change finds its
// entry at once, and which entries are not below their picked child. A
// rebuild after a priority change reverses the runs of such equal entries;
// those reversals wait until an operation next touches the run.

#include "scene/CellMap.h"

#include <algorithm>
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
    // The cells pushed since the list was last emptied.
    const std::vector<glm::ivec2>& pushedCells() const { return cells; }
    // Empties the list for another search, keeping its storage.
    void clear();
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
        return left + std::size_t(!(entries[left + 1].priority > entries[left].priority));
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

    // What is known of a place: whether it is marked as a tie (it has
    // children and its entry is not smaller than its picked child's), which
    // links it to its picked child into a run, and the turn in which its run
    // was last put in order. Each rebuild flips the turn; the entries of a run
    // that holds the other turn stand in reverse order. The marked places of
    // a run hold the same turn; that of a place not marked is never read.
    enum class Place : std::uint8_t {};
    static constexpr std::uint8_t tied = 1;
    static constexpr std::uint8_t turnBit = 2;
    std::uint8_t bitsOf(std::size_t position) const { return std::uint8_t(places[position]); }
    bool isMarkedTie(std::size_t position) const { return bitsOf(position) & tied; }
    // A store without a load, as the turn it leaves is never read.
    void clearMark(std::size_t position) { places[position] = Place(turn); }
    // Marks the place as a tie joined to the run below it in this turn.
    void setMark(std::size_t position) { places[position] = Place(tied | turn); }
    // For a place that joins a run.
    void setTurn(std::size_t position) { places[position] = Place((bitsOf(position) & tied) | turn); }
    // Only for places in the heap: beyond it an infinite entry would count as
    // a tie. A run that the new mark joins to this one has its reversal
    // carried out first.
    void markTie(std::size_t position)
    {
        const std::size_t left = 2 * position + 1;
        if (entries[position].priority < std::min(entries[left].priority, entries[left + 1].priority)) {
            clearMark(position);
        } else {
            const std::size_t child = pickedChild(position);
            settleHead(child);
            setTurn(child);
            setMark(position);
        }
    }
    std::size_t sink(std::size_t hole, Entry entry);
    bool riseAlone(std::size_t changed, float priority);
    void rebuild(std::size_t changed);
    // Carries out the pending reversal of the run holding the position; the
    // runs must be as the marks say. A place alone is neither marked nor the
    // child of a marked one.
    void settle(std::size_t position)
    {
        if (isMarkedTie(position) || (position > 0 && isMarkedTie((position - 1) / 2)))
            settleRun(position);
    }
    void settleRun(std::size_t position);
    // The same for a position that heads its run.
    void settleHead(std::size_t head)
    {
        if (places[head] == pendingHead)
            reverseRun(head);
    }
    void reverseRun(std::size_t head);

    // The first count entries are the heap, the rest stand for missing
    // children.
    std::size_t count = 0;
    std::vector<Entry> entries;
    // By slot.
    std::vector<glm::ivec2> cells;
    std::vector<std::uint32_t> positions;
    CellMap<std::uint32_t> slots;
    // By position, like the entries.
    std::vector<Place> places;
    // 0 or turnBit.
    std::uint8_t turn = 0;
    // What the head of a run holds while the run's reversal is pending.
    Place pendingHead = Place(tied | turnBit);
    void flipTurn()
    {
        turn ^= turnBit;
        pendingHead = Place(tied | (turn ^ turnBit));
    }
};

} // namespace vorel
