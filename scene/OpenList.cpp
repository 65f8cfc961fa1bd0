#include "scene/OpenList.h"

#include <algorithm>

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

OpenList::OpenList(glm::ivec2 first, glm::ivec2 last) : entries(3, missing), slots(first, last), places(3, Place(0))
{
}

// Returns where the entry comes to rest, with the marks of the places from
// the hole's down to there set. The run of the place it starts from must be
// carried out; those of the places the hole passes are.
std::size_t OpenList::sink(std::size_t hole, Entry entry)
{
    std::size_t left = 2 * hole + 1;
    float leftPriority = entries[left].priority;
    float rightPriority = entries[left + 1].priority;
    for (;;) {
        const std::size_t child = left + std::size_t(!(rightPriority > leftPriority));
        const std::size_t sibling = left + std::size_t(rightPriority > leftPriority);
        const float childPriority = std::min(leftPriority, rightPriority);
        const float siblingPriority = std::max(leftPriority, rightPriority);
        if (childPriority > entry.priority)
            break;
        settleHead(child);
        place(hole, entries[child]);
        left = 2 * child + 1;
        leftPriority = entries[left].priority;
        rightPriority = entries[left + 1].priority;
        // The child's place receives the smaller of its picked child and the
        // entry. A tie joins the hole's place to the run of the child, filled
        // in this turn (its place is written in this turn when the hole gets
        // there), or of the sibling, whichever is picked; carrying out the
        // sibling's run does no harm if it is not.
        // Paired, as the list form compiles to a loop.
        if (childPriority < std::min(std::min(siblingPriority, entry.priority), std::min(leftPriority, rightPriority))) {
            clearMark(hole);
        } else {
            settleHead(sibling);
            setTurn(sibling);
            setMark(hole);
        }
        hole = child;
    }
    place(hole, entry);
    clearMark(hole);
    return hole;
}

void OpenList::settleRun(std::size_t position)
{
    std::size_t head = position;
    while (head > 0 && isMarkedTie((head - 1) / 2) && pickedChild((head - 1) / 2) == head)
        head = (head - 1) / 2;
    settleHead(head);
}

void OpenList::reverseRun(std::size_t head)
{
    // Its entries are equal, so swapping them keeps every picked child.
    std::size_t last = head;
    for (;;) {
        setTurn(last);
        if (!isMarkedTie(last))
            break;
        last = pickedChild(last);
    }
    for (std::size_t first = head; first < last; first = pickedChild(first), last = (last - 1) / 2) {
        const Entry upper = entries[first];
        place(first, entries[last]);
        place(last, upper);
    }
}

void OpenList::clear()
{
    std::fill(entries.begin(), entries.begin() + std::ptrdiff_t(count), missing);
    std::fill(places.begin(), places.begin() + std::ptrdiff_t(count), Place(0));
    count = 0;
    cells.clear();
    positions.clear();
}

void OpenList::push(PathNode node)
{
    const auto slot = std::uint32_t(cells.size());
    cells.push_back({node.x, node.y});
    positions.push_back(0);
    slots[{node.x, node.y}] = slot;
    const Entry entry{node.priority, slot};
    const std::size_t leaf = count++;
    if (entries.size() < 2 * count + 1) {
        entries.resize(4 * count + 1, missing);
        places.resize(entries.size(), Place(0));
    }
    // Each parent that moves down, and the one the entry comes to rest under,
    // has its run carried out first; a run that reaches the places below was
    // carried out with theirs. The places below a moved parent are final, so
    // it is marked at once.
    std::size_t hole = leaf;
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        settle(parent);
        if (!(entries[parent].priority > entry.priority))
            break;
        place(hole, entries[parent]);
        markTie(hole);
        hole = parent;
    }
    // Smaller than both its children, which the moved parents left.
    place(hole, entry);
    clearMark(hole);
    if (hole > 0)
        markTie((hole - 1) / 2);
}

PathNode OpenList::pop()
{
    settleHead(0);
    if (count > 1) {
        // The last entry moves, and its parent loses a child.
        settle(count - 1);
        settle((count - 2) / 2);
    }
    const Entry root = entries[0];
    const Entry last = entries[--count];
    entries[count] = missing;
    if (count > 0) {
        sink(0, last);
        // The parent of the emptied place lost a child.
        markTie((count - 1) / 2);
    }
    const glm::ivec2 cell = cells[root.slot];
    return {cell.x, cell.y, root.priority};
}

void OpenList::reprioritise(glm::ivec2 cell, float priority)
{
    settle(positions[slots[cell]]);
    const std::size_t changed = positions[slots[cell]];
    if (riseAlone(changed, priority))
        return;
    for (std::size_t ancestor = changed;; ancestor = (ancestor - 1) / 2) {
        settle(ancestor);
        if (ancestor == 0)
            break;
    }
    entries[changed].priority = priority;
    markTie(changed);
    if (changed > 0)
        markTie((changed - 1) / 2);
    if (count >= 2)
        rebuild(changed);
}

// The rebuild after a lowered priority, when no equal priorities meet on the
// way: the ancestors greater than the new priority each sink one place, the
// entry takes the highest of their places, and every run elsewhere is
// reversed; the runs above stay as they are, so their reversal is left
// pending too. Returns false, changing nothing, where that does not hold.
bool OpenList::riseAlone(std::size_t changed, float priority)
{
    const float old = entries[changed].priority;
    if (!(priority < old) || count < 2)
        return false;
    // The places from the entry's up to the highest ancestor that sinks.
    std::size_t path[64];
    std::size_t length = 1;
    path[0] = changed;
    // The smallest priority below the place that the next ancestor sinks to.
    float below = entries[pickedChild(changed)].priority;
    for (std::size_t position = changed; position > 0;) {
        const std::size_t parent = (position - 1) / 2;
        const float p = entries[parent].priority;
        if (!(p > priority)) {
            if (p == priority)
                return false;
            break;
        }
        if (!(p < below))
            return false;
        const std::size_t sibling = position % 2 == 1 ? position + 1 : position - 1;
        below = std::min(p, entries[sibling].priority);
        path[length++] = parent;
        position = parent;
    }
    for (std::size_t i = length; i-- > 0;) {
        settleHead(path[i]);
        clearMark(path[i]);
    }
    flipTurn();
    Entry entry = entries[changed];
    entry.priority = priority;
    for (std::size_t i = 1; i < length; ++i)
        place(path[i - 1], entries[path[i]]);
    place(path[length - 1], entry);
    return true;
}

// A rebuild visits every entry with children from the last to the first.
// Below each, the subtrees are heaps by then, so an entry smaller than its
// picked child stays, and any other sinks. Only the changed entry can be out
// of order with its parent, so only it, its ancestors and the entries marked
// as ties can move. A tie elsewhere sinks past equal entries only, within its
// own subtree, which holds no ancestor: so it leaves every priority and mark
// as it was, and whether it comes before or after an ancestor that is not
// above it does not matter. The ties go first: visited from the last, the
// ties of a run each sink to its end, which reverses the run. That is left
// pending by flipping the turn. Then the ancestors, whose runs were carried
// out before, so that they stand alone once their marks are cleared.
void OpenList::rebuild(std::size_t changed)
{
    const std::size_t lastParent = (count - 2) / 2;
    std::size_t lowest = changed;
    while (lowest > lastParent)
        lowest = (lowest - 1) / 2;
    for (std::size_t ancestor = lowest;; ancestor = (ancestor - 1) / 2) {
        clearMark(ancestor);
        if (ancestor == 0)
            break;
    }
    flipTurn();
    for (std::size_t ancestor = lowest;; ancestor = (ancestor - 1) / 2) {
        if (isTie(ancestor)) {
            sink(ancestor, entries[ancestor]);
            if (ancestor > 0)
                markTie((ancestor - 1) / 2);
        }
        if (ancestor == 0)
            break;
    }
}

} // namespace vorel
