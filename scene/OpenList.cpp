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

OpenList::OpenList(glm::ivec2 first, glm::ivec2 last) : entries(3, missing), slots(first, last)
{
}

// Returns where the entry comes to rest.
std::size_t OpenList::sink(std::size_t hole, Entry entry)
{
    for (std::size_t child = pickedChild(hole); !(entries[child].priority > entry.priority);
         child = pickedChild(hole)) {
        place(hole, entries[child]);
        hole = child;
    }
    place(hole, entry);
    return hole;
}

// Sinks an entry past the equal ones of its chain below it: down to the
// first place not marked as a tie. Priorities stay where they are, and so do
// the marks.
void OpenList::sinkTie(std::size_t position)
{
    const Entry entry = entries[position];
    std::size_t hole = position;
    do {
        const std::size_t child = pickedChild(hole);
        place(hole, entries[child]);
        hole = child;
    } while (isMarkedTie(hole));
    place(hole, entry);
}

void OpenList::push(PathNode node)
{
    const auto slot = std::uint32_t(cells.size());
    cells.push_back({node.x, node.y});
    positions.push_back(0);
    slots[{node.x, node.y}] = slot;
    const Entry entry{node.priority, slot};
    const std::size_t leaf = count++;
    if (entries.size() < 2 * count + 1)
        entries.resize(4 * count + 1, missing);
    if (ties.size() * 64 < count)
        ties.push_back(0);
    std::size_t hole = leaf;
    while (hole > 0 && entries[(hole - 1) / 2].priority > entry.priority) {
        place(hole, entries[(hole - 1) / 2]);
        hole = (hole - 1) / 2;
    }
    place(hole, entry);
    markTiesUp(leaf, hole);
}

PathNode OpenList::pop()
{
    const Entry root = entries[0];
    const Entry last = entries[--count];
    entries[count] = missing;
    if (count > 0) {
        markTiesUp(sink(0, last), 0);
        // The parent of the emptied place lost a child.
        markTie((count - 1) / 2);
    }
    const glm::ivec2 cell = cells[root.slot];
    return {cell.x, cell.y, root.priority};
}

void OpenList::reprioritise(glm::ivec2 cell, float priority)
{
    const std::size_t changed = positions[slots[cell]];
    entries[changed].priority = priority;
    markTie(changed);
    if (changed > 0)
        markTie((changed - 1) / 2);
    if (count >= 2)
        rebuild(changed);
}

// A rebuild visits every entry with children from the last to the first.
// Below each, the subtrees are heaps by then, so an entry smaller than its
// picked child stays, and any other sinks. Only the changed entry can be out
// of order with its parent, so only it, its ancestors and the entries marked
// as ties can move. A tie elsewhere sinks past equal entries only, within its
// own subtree, which holds no ancestor: so it leaves every priority and mark
// as it was, and whether it comes before or after an ancestor that is not
// above it does not matter. The ties go first, then the ancestors.
void OpenList::rebuild(std::size_t changed)
{
    const std::size_t lastParent = (count - 2) / 2;
    std::size_t lowest = changed;
    while (lowest > lastParent)
        lowest = (lowest - 1) / 2;
    for (std::size_t ancestor = lowest;; ancestor = (ancestor - 1) / 2) {
        ties[ancestor / 64] &= ~(std::uint64_t(1) << (ancestor % 64));
        if (ancestor == 0)
            break;
    }
    for (std::size_t word = lastParent / 64 + 1; word-- > 0;) {
        for (std::uint64_t bits = ties[word]; bits != 0;) {
            const int bit = std::bit_width(bits) - 1;
            bits &= ~(std::uint64_t(1) << bit);
            sinkTie(word * 64 + std::size_t(bit));
        }
    }
    for (std::size_t ancestor = lowest;; ancestor = (ancestor - 1) / 2) {
        if (isTie(ancestor))
            markTiesUp(sink(ancestor, entries[ancestor]), ancestor);
        else
            markTie(ancestor);
        if (ancestor == 0)
            break;
    }
}

// Marks the places from one up to its ancestor, whose priorities changed, and
// the ancestor's parent, one of whose children changed.
void OpenList::markTiesUp(std::size_t from, std::size_t to)
{
    for (std::size_t position = from; position > to; position = (position - 1) / 2)
        markTie(position);
    markTie(to);
    if (to > 0)
        markTie((to - 1) / 2);
}

} // namespace vorel
