/*
 * Checks vorel::OpenList against the test PlainHeap by feeding both the same random pushes,
 * priority changes and pops, and requiring each pop to give the same cell and priority. Only x
 * varies across cells, and y is always 0. After the random steps both are drained in step and the
 * list must end empty.
 */
#include "scene/OpenList.h"
#include "tests/scene/PlainHeap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using vorel::PathNode;
using vorel::test::PlainHeap;

// Many equal priorities, so that ties decide the order: a few whole values
// changed at random, and many half steps only ever lowered, as the path
// finder lowers them. One list serves every seed, emptied in between.
TEST(OpenList, FollowsThePlainRulesThroughTies)
{
    struct Case {
        unsigned values;
        bool lowerOnly;
    };
    // With 6 values the priorities are the whole numbers 0 to 5, set freely. With 40 they run from
    // 0 to 19.5 in half steps and are later only lowered.
    const Case cases[] = {{6, false}, {40, true}};
    const int cells = 400;
    vorel::OpenList list({0, 0}, {cells, 0});
    for (const Case& test : cases) {
        for (unsigned seed = 1; seed <= 200; ++seed) {
            std::mt19937 random(seed);
            auto anyPriority = [&] {
                return test.lowerOnly ? float(random() % test.values) * 0.5f : float(random() % test.values);
            };
            list.clear();
            PlainHeap plain;
            std::vector<int> open;
            std::vector<float> priorities(cells);
            int next = 0;
            for (int step = 0; step < 1500; ++step) {
                const unsigned action = random() % 10;
                // Pushes take cells in order of next, so each cell enters the list at most once.
                // Once all 400 are used, only changes and pops remain.
                if ((action < 4 || open.empty()) && next < cells) {
                    const PathNode node{next, 0, anyPriority()};
                    list.push(node);
                    plain.push(node);
                    priorities[next] = node.priority;
                    open.push_back(next++);
                } else if (action < 7 && !open.empty()) {
                    const int cell = open[random() % open.size()];
                    const float priority =
                        test.lowerOnly ? priorities[cell] - float(1 + random() % 3) * 0.5f : anyPriority();
                    list.reprioritise({cell, 0}, priority);
                    plain.reprioritise(cell, 0, priority);
                    priorities[cell] = priority;
                } else if (!open.empty()) {
                    const PathNode expected = plain.pop();
                    const PathNode got = list.pop();
                    ASSERT_EQ(got.x, expected.x) << "seed " << seed << " step " << step;
                    ASSERT_EQ(got.priority, expected.priority);
                    // got.x already equals the expected cell, so this drops it from open and later
                    // changes touch only queued cells.
                    open.erase(std::find(open.begin(), open.end(), got.x));
                }
            }
            while (!plain.a.empty())
                ASSERT_EQ(list.pop().x, plain.pop().x) << "seed " << seed;
            EXPECT_TRUE(list.empty());
        }
    }
}

} // namespace
