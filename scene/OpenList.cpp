#include "scene/OpenList.h"

#include <algorithm>
#include <bit>

namespace vorel {

OpenList::OpenList(glm::ivec2 first, glm::ivec2 last) : positions(first, last)
{
}

void OpenList::place(std::size_t position, PathNode node)
{
    heap[position] = node;
    positions[{node.x, node.y}] = std::int32_t(position);
    touched.push_back(position);
}

void OpenList::siftUp(std::size_t hole, std::size_t top, PathNode value)
{
    while (hole > top) {
        const std::size_t parent = (hole - 1) / 2;
        if (!(heap[parent].priority > value.priority))
            break;
        place(hole, heap[parent]);
        hole = parent;
    }
    place(hole, value);
}

// Moves the hole down to a leaf, each time taking the right child unless it
// is greater than the left one, then sifts value up, not above the start.
void OpenList::adjust(std::size_t hole, PathNode value)
{
    const std::size_t top = hole;
    const std::size_t len = heap.size();
    std::size_t child = hole;
    while (child < (len - 1) / 2) {
        child = 2 * (child + 1);
        if (heap[child].priority > heap[child - 1].priority)
            --child;
        place(hole, heap[child]);
        hole = child;
    }
    if ((len & 1) == 0 && child == (len - 2) / 2) {
        child = 2 * (child + 1);
        place(hole, heap[child - 1]);
        hole = child - 1;
    }
    siftUp(hole, top, value);
}

void OpenList::push(PathNode node)
{
    heap.push_back(node);
    siftUp(heap.size() - 1, 0, node);
    refreshTies();
}

PathNode OpenList::pop()
{
    const PathNode root = heap.front();
    const PathNode last = heap.back();
    heap.pop_back();
    touched.push_back(heap.size());
    if (!heap.empty())
        adjust(0, last);
    refreshTies();
    return root;
}

// Rebuilding a heap visits every entry with children from the last to the
// first and adjusts it. An entry smaller than both children (whose subtrees
// are heaps by then) comes back to its place unchanged, so only the entries
// marked as ties and the changed entry with its ancestors can move, and of
// those only the ones that are not smaller than their children when their
// turn comes.
void OpenList::reprioritise(glm::ivec2 cell, float priority)
{
    const std::size_t changed = std::size_t(positions[cell]);
    heap[changed].priority = priority;
    touched.push_back(changed);
    refreshTies();
    if (heap.size() < 2)
        return;
    const std::size_t lastParent = (heap.size() - 2) / 2;
    std::vector<std::size_t> ancestors;
    for (std::size_t p = changed;; p = (p - 1) / 2) {
        if (p <= lastParent)
            ancestors.push_back(p);
        if (p == 0)
            break;
    }
    auto rebuild = [this](std::size_t position) {
        const std::size_t child = pickedChild(position);
        if (child == 0 || heap[position].priority < heap[child].priority)
            return;
        if (heap[position].priority == heap[child].priority)
            rotateEqualRun(position);
        else
            adjust(position, heap[position]);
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

std::size_t OpenList::pickedChild(std::size_t position) const
{
    const std::size_t left = 2 * position + 1;
    if (left >= heap.size())
        return 0;
    if (left + 1 == heap.size() || heap[left + 1].priority > heap[left].priority)
        return left;
    return left + 1;
}

bool OpenList::isTie(std::size_t position) const
{
    const std::size_t child = pickedChild(position);
    return child != 0 && !(heap[position].priority < heap[child].priority);
}

// What adjust does to an entry equal to its picked child over a heap: the run
// of equal entries down the picked children moves up one place and the entry
// takes the run's last place; everything below comes back as it was.
void OpenList::rotateEqualRun(std::size_t position)
{
    const PathNode value = heap[position];
    std::size_t hole = position;
    for (std::size_t child = pickedChild(hole); child != 0 && heap[child].priority == value.priority;
         child = pickedChild(hole)) {
        place(hole, heap[child]);
        hole = child;
    }
    place(hole, value);
}

void OpenList::setTie(std::size_t position)
{
    const std::size_t word = position / 64;
    const std::uint64_t bit = std::uint64_t(1) << (position % 64);
    if (word >= ties.size())
        ties.resize(word + 1, 0);
    ties[word] = isTie(position) ? ties[word] | bit : ties[word] & ~bit;
}

void OpenList::refreshTies()
{
    for (std::size_t position : touched) {
        setTie(position);
        if (position > 0)
            setTie((position - 1) / 2);
    }
    touched.clear();
}

} // namespace vorel
