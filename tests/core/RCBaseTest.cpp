/*
 * Tests the intrusive reference count of RCBase and the RCRef handle built on it. Counted raises a
 * caller-owned atomic counter in its destructor, so a test can see whether and how often an object
 * was deleted after it is gone. The expectations show that a new object starts at count 0 and that
 * the release bringing the count to zero deletes it. A release from zero only moves the count to
 * -1.
 */
#include "core/RCBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace {

// Counts its deletions in a counter that outlives it.
class Counted : public vorel::RCBase {
public:
    explicit Counted(std::atomic<int>& deletions) : deletions(deletions) {}
    ~Counted() override { ++deletions; }

private:
    std::atomic<int>& deletions;
};

TEST(RCBase, AnObjectNobodyReferencedIsNeverDeleted)
{
    std::atomic<int> deletions = 0;
    auto* object = new Counted(deletions);
    EXPECT_EQ(object->getRefCount(), 0);
    // Releasing from 0 goes to -1 without deleting, so the test has to delete the object itself.
    object->release();
    EXPECT_EQ(object->getRefCount(), -1);
    EXPECT_EQ(deletions, 0);
    delete object;
}

TEST(RCBase, TheReleaseToZeroDeletes)
{
    std::atomic<int> deletions = 0;
    auto* object = new Counted(deletions);
    object->addRef();
    object->addRef();
    object->release();
    EXPECT_EQ(deletions, 0);
    object->release();
    EXPECT_EQ(deletions, 1);
}

TEST(RCRef, HoldsOneReferencePerHandle)
{
    std::atomic<int> deletions = 0;
    auto* object = new Counted(deletions);
    {
        // Each live handle holds one reference: first, copy and assigned make 3, and leaving the
        // inner block drops the count back to 1.
        RCRef<Counted> first(object);
        EXPECT_EQ(object->getRefCount(), 1);
        {
            const RCRef<Counted> copy(first);
            RCRef<Counted> assigned;
            assigned = copy;
            EXPECT_EQ(object->getRefCount(), 3);
            EXPECT_TRUE(assigned == object);
        }
        EXPECT_EQ(object->getRefCount(), 1);
        RCRef<Counted> empty;
        EXPECT_FALSE(empty);
        // Assigning an empty handle releases the only reference and deletes the object; the end of
        // the outer block then releases nothing more.
        first = empty;
        EXPECT_EQ(deletions, 1);
        EXPECT_FALSE(first);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(RCRef, SelfAssignmentOfTheOnlyHandleKeepsTheObject)
{
    std::atomic<int> deletions = 0;
    RCRef<Counted> only(new Counted(deletions));
    RCRef<Counted>& same = only;
    // Self-assignment through a reference and from the raw pointer both keep the count at 1. A
    // handle that released its old object before taking the new one would drop the count to zero
    // here and delete it.
    only = same;
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(only->getRefCount(), 1);
    only = only.get();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(only->getRefCount(), 1);
}

TEST(RCRef, AssignmentReleasesTheOldObjectAfterTakingTheNew)
{
    std::atomic<int> deletions = 0;
    RCRef<Counted> a(new Counted(deletions));
    auto* b = new Counted(deletions);
    // Assigning a raw pointer deletes a's old object and leaves b with the single reference that a
    // now holds.
    a = b;
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(b->getRefCount(), 1);
}

TEST(RCBase, TwoThreadsReleasingTheLastTwoReferencesDeleteOnce)
{
    constexpr int rounds = 2000;
    std::atomic<int> deletions = 0;
    for (int round = 0; round < rounds; ++round) {
        auto* object = new Counted(deletions);
        object->addRef();
        object->addRef();
        // The latch makes both threads release at almost the same moment. Over 2000 rounds each
        // object must be deleted exactly once, so the decrement and the zero check must act as one
        // step.
        std::latch ready(2);
        auto release = [&] {
            ready.arrive_and_wait();
            object->release();
        };
        std::thread first(release), second(release);
        first.join();
        second.join();
    }
    EXPECT_EQ(deletions, rounds);
}

} // namespace
