#include "scene/OpenList.h"

#include <bit>

namespace vorel {

// The rules: a push sifts the new entry up while its parent is strictly
// greater. A pop, and each step of a rebuild, moves a hole from a position
// down to a leaf, each time taking the picked child up, then sifts the entry
// that belongs there up from the leaf while the parent is strictly greater,
// but not above the starting position. Over a heap below the start the moved
// children grow along the way, so the entry comes to rest at the last place
// whose moved child was not greater than it and everything below comes back:
// sinking the entry while the picked child is not greater gives the same
// array without the round trip.

OpenList::OpenList(glm::ivec2 first, glm::ivec2 last) : positions(first, last)
{
}

void OpenList::place(std::size_t position, PathNode node)
{
    if (heap[position].priority != node.priority)
        touched.push_back(position);
    heap[position] = node;
    positions[{node.x, node.y}] = std::int32_t(position);
}

void OpenList::siftUp(std::size_t hole, PathNode value)
{
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!(heap[parent].priority > value.priority))
            break;
        place(hole, heap[parent]);
        hole = parent;
    }
    place(hole, value);
}

void OpenList::sink(std::size_t hole, PathNode value)
{
    for (std::size_t child = pickedChild(hole); child != 0 && !(heap[child].priority > value.priority);
         child = pickedChild(hole)) {
        place(hole, heap[child]);
        hole = child;
    }
    place(hole, value);
}

void OpenList::push(PathNode node)
{
    heap.push_back(node);
    touched.push_back(heap.size() - 1);
    if (heap.size() > ties.size() * 64)
        ties.push_back(0);
    siftUp(heap.size() - 1, node);
    refreshTies();
}

PathNode OpenList::pop()
{
    const PathNode root = heap.front();
    const PathNode last = heap.back();
    heap.pop_back();
    touched.push_back(heap.size());
    if (!heap.empty())
        sink(0, last);
    refreshTies();
    return root;
}

// A rebuild visits every entry with children from the last to the first.
// Below each, the subtrees are heaps by then, so an entry smaller than its
// picked child stays, and any other sinks. Before the rebuild only the
// changed entry can be greater than its picked child, so only it, its
// ancestors and the entries marked as ties can move.
void OpenList::reprioritise(glm::ivec2 cell, float priority)
{
    const auto changed = std::size_t(positions[cell]);
    heap[changed].priority = priority;
    touched.push_back(changed);
    refreshTies();
    if (heap.size() < 2)
        return;
    const std::size_t lastParent = (heap.size() - 2) / 2;
    ancestors.clear();
    for (std::size_t p = changed;; p = (p - 1) / 2) {
        if (p <= lastParent)
            ancestors.push_back(p);
        if (p == 0)
            break;
    }
    auto rebuild = [this](std::size_t position) {
        const std::size_t child = pickedChild(position);
        if (child != 0 && !(heap[position].priority < heap[child].priority))
            sink(position, heap[position]);
    };
    // Both lists descend; merge them, each position once.
    auto nextAncestor = ancestors.begin();
    for (std::size_t word = ties.size(); word-- > 0;) {
        for (std::uint64_t bits = ties[word]; bits != 0;) {
            const int bit = std::bit_width(bits) - 1;
            bits &= ~(std::uint64_t(1) << bit);
            const std::size_t tie = word * 64 + std::size_t(bit);
            for (; nextAncestor != ancestors.end() && *nextAncestor > tie; ++nextAncestor)
                rebuild(*nextAncestor);
            if (nextAncestor != ancestors.end() && *nextAncestor == tie)
                ++nextAncestor;
            rebuild(tie);
        }
    }
    for (; nextAncestor != ancestors.end(); ++nextAncestor)
        rebuild(*nextAncestor);
    refreshTies();
}

// The picked child is the smaller child (the right one of equal ones).
void OpenList::refreshTies()
{
    const PathNode* entries = heap.data();
    const std::size_t size = heap.size();
    auto refresh = [this, entries, size](std::size_t position) {
        const std::size_t left = 2 * position + 1;
        bool tie = false;
        if (left < size) {
            float smaller = entries[left].priority;
            if (left + 1 < size && entries[left + 1].priority < smaller)
                smaller = entries[left + 1].priority;
            tie = !(entries[position].priority < smaller);
        }
        const std::uint64_t bit = std::uint64_t(1) << (position % 64);
        std::uint64_t& word = ties[position / 64];
        word = tie ? word | bit : word & ~bit;
    };
    for (std::size_t position : touched) {
        refresh(position);
        if (position > 0)
            refresh((position - 1) / 2);
    }
    touched.clear();
}

} // namespace vorel
