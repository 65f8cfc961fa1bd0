#include "scene/OpenList.h"
#include "tests/scene/PlainHeap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using vorel::PathNode;
using vorel::test::PlainHeap;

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
                plain.reprioritise(open[pick], 0, priority);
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
