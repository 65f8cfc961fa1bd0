#pragma once
// The open list's rules written out plainly over an array, for tests: push
// sifts up past strictly greater parents; pop and every step of a make-heap
// move the hole down taking the right child unless it is greater, then sift
// the entry up.

#include "scene/OpenList.h"

#include <cstddef>
#include <vector>

namespace vorel::test {

struct PlainHeap {
    std::vector<PathNode> a;

    void siftUp(std::size_t hole, std::size_t top, PathNode v)
    {
        while (hole > top && a[(hole - 1) / 2].priority > v.priority) {
            a[hole] = a[(hole - 1) / 2];
            hole = (hole - 1) / 2;
        }
        a[hole] = v;
    }
    void adjust(std::size_t hole, PathNode v)
    {
        const std::size_t top = hole, len = a.size();
        while (2 * hole + 2 < len) {
            std::size_t child = 2 * hole + 2;
            if (a[child].priority > a[child - 1].priority)
                --child;
            a[hole] = a[child];
            hole = child;
        }
        if (2 * hole + 2 == len) {
            a[hole] = a[2 * hole + 1];
            hole = 2 * hole + 1;
        }
        siftUp(hole, top, v);
    }
    void push(PathNode n)
    {
        a.push_back(n);
        siftUp(a.size() - 1, 0, n);
    }
    PathNode pop()
    {
        const PathNode root = a.front(), last = a.back();
        a.pop_back();
        if (!a.empty())
            adjust(0, last);
        return root;
    }
    void makeHeap()
    {
        if (a.size() >= 2)
            for (std::size_t p = (a.size() - 2) / 2 + 1; p-- > 0;)
                adjust(p, a[p]);
    }
    // Scans for the cell's first entry, gives it the priority, then makes the
    // heap again.
    void reprioritise(int x, int y, float priority)
    {
        for (PathNode& e : a)
            if (e.x == x && e.y == y) {
                e.priority = priority;
                break;
            }
        makeHeap();
    }
};

} // namespace vorel::test
