#include "scene/OpenList.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using vorel::PathNode;

// The open list's rules written out plainly over an array: push sifts up past
// strictly greater parents; pop and every step of a rebuild move the hole down
// taking the right child unless it is greater, then sift the entry up.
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
    void reprioritise(int x, float priority)
    {
        for (PathNode& e : a)
            if (e.x == x) {
                e.priority = priority;
                break;
            }
        if (a.size() >= 2)
            for (std::size_t p = (a.size() - 2) / 2 + 1; p-- > 0;)
                adjust(p, a[p]);
    }
};

// Many equal priorities, so that ties decide the order.
TEST(OpenList, FollowsThePlainRulesThroughTies)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        const int cells = 400;
        vorel::OpenList list({0, 0}, {cells, 0});
        PlainHeap plain;
        std::vector<int> open;
        int next = 0;
        for (int step = 0; step < 1500; ++step) {
            const unsigned action = random() % 10;
            if ((action < 4 || open.empty()) && next < cells) {
                const PathNode node{next, 0, float(random() % 6)};
                list.push(node);
                plain.push(node);
                open.push_back(next++);
            } else if (action < 7 && !open.empty()) {
                const std::size_t pick = random() % open.size();
                const float priority = float(random() % 6);
                list.reprioritise({open[pick], 0}, priority);
                plain.reprioritise(open[pick], priority);
            } else if (!open.empty()) {
                const PathNode expected = plain.pop();
                const PathNode got = list.pop();
                ASSERT_EQ(got.x, expected.x) << "seed " << seed << " step " << step;
                ASSERT_EQ(got.priority, expected.priority);
                open.erase(std::find(open.begin(), open.end(), got.x));
            }
        }
        while (!plain.a.empty())
            ASSERT_EQ(list.pop().x, plain.pop().x) << "seed " << seed;
        EXPECT_TRUE(list.empty());
    }
}

} // namespace
