/*
 * Tests the Thread wrapper, SpinLock, Mutex and ConditionVariable. Worker runs a std::function on
 * a Thread through the static run trampoline, which receives the Worker itself as its argument.
 * eventually polls a condition up to a time limit, so timing-dependent checks fail instead of
 * hanging. The ConditionVariable tests are typed over Mutex, SpinLock and a bare critical section,
 * with waitOn handing wait the raw CRITICAL_SECTION for Section. Death tests and NoThreadsCanStart
 * cover destroying a joinable thread, an escaping exception, and a thread that cannot start.
 */
#include "core/ConditionVariable.h"
#include "core/Mutex.h"
#include "core/SpinLock.h"
#include "core/Thread.h"
#include "tests/core/NoThreadsCanStart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Starts a Thread on a callable.
class Worker {
public:
    // body is declared before thread, so it is built first and the new thread may call it at once;
    // swapping the two members would let run reach an unconstructed function.
    explicit Worker(std::function<void()> body) : body(std::move(body)), thread(run, this) {}
    Thread& get() { return thread; }

private:
    static void run(void* self) { static_cast<Worker*>(self)->body(); }
    std::function<void()> body;
    Thread thread;
};

// Polls until done() holds or the time is up.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The clock is read only after done() fails, so a condition that already holds returns
        // true even with a zero limit.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A bare critical section, which ConditionVariable::wait takes as it is.
struct Section {
    // lock and unlock let std::lock_guard and std::unique_lock hold a Section as they hold the
    // other lock types.
    Section() { InitializeCriticalSection(&section); }
    ~Section() { DeleteCriticalSection(&section); }
    void lock() { EnterCriticalSection(&section); }
    void unlock() { LeaveCriticalSection(&section); }
    CRITICAL_SECTION section;
};

template <class Lock>
void waitOn(ConditionVariable& condition, Lock& lock)
{
    condition.wait(lock);
}

// This non-template overload wins for Section and passes the CRITICAL_SECTION member rather than
// the wrapper.
void waitOn(ConditionVariable& condition, Section& lock)
{
    condition.wait(lock.section);
}

TEST(Thread, RunsTheFunctionWithItsArgumentAndJoins)
{
    std::atomic<int> value = 0;
    Thread thread([](void* argument) { *static_cast<std::atomic<int>*>(argument) = 42; }, &value);
    thread.join();
    EXPECT_EQ(value, 42);
    // After join the thread is no longer joinable, and a second join is expected to return without
    // effect.
    EXPECT_FALSE(thread.joinable());
    thread.join();
}

TEST(Thread, StaysJoinableWhileTheFunctionRuns)
{
    std::atomic<bool> release = false;
    Worker worker([&] {
        while (!release)
            Sleep(1);
    });
    // The worker spins until release is set, so it is certainly still running while joinable is
    // checked.
    EXPECT_TRUE(worker.get().joinable());
    release = true;
    worker.get().join();
    EXPECT_FALSE(worker.get().joinable());
}

TEST(Thread, WhenTheThreadCannotStartTheFunctionNeverRuns)
{
    std::atomic<bool> ran = false;
    {
        std::unique_ptr<Thread> thread;
        {
            // The Thread is built while new default-stack threads are refused. It must come out
            // not joinable, its join must be harmless, and 20 ms after the refusal ends the flag
            // must still be false.
            const NoThreadsCanStart refusal;
            thread = std::make_unique<Thread>([](void* flag) { *static_cast<std::atomic<bool>*>(flag) = true; }, &ran);
        }
        EXPECT_FALSE(thread->joinable());
        thread->join();
    }
    Sleep(20);
    EXPECT_FALSE(ran);
}

void runForever(void*)
{
    for (;;)
        Sleep(1000);
}

void throwOut(void*)
{
    throw std::runtime_error("escaped");
}

TEST(ThreadDeathTest, DestroyingAJoinableThreadEndsTheProcess)
{
    // The threadsafe style re-runs the test binary for the death check, which matters because the
    // process already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // runForever never returns, so the thread is still joinable when the block destroys it.
    EXPECT_DEATH({ Thread thread(runForever, nullptr); }, "");
}

TEST(ThreadDeathTest, AnExceptionLeavingTheFunctionEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Thread thread(throwOut, nullptr);
            thread.join();
        },
        "");
}

TEST(SpinLock, ContendingThreadsNeverHoldItTogether)
{
    SpinLock lock;
    std::atomic<int> holders = 0;
    std::atomic<bool> overlap = false;
    int counter = 0;
    constexpr int rounds = 20000;
    auto body = [&] {
        for (int i = 0; i < rounds; ++i) {
            lock.lock();
            // fetch_add returning nonzero means another thread held the lock at the same moment.
            if (holders.fetch_add(1) != 0)
                overlap = true;
            ++counter;
            holders.fetch_sub(1);
            lock.unlock();
        }
    };
    {
        Worker first(body), second(body);
        first.get().join();
        second.get().join();
    }
    EXPECT_FALSE(overlap);
    // counter is a plain int, so reaching exactly 2 × 20000 also shows that no increment was lost
    // under the lock.
    EXPECT_EQ(counter, 2 * rounds);
}

TEST(Mutex, ContendingThreadsNeverHoldItTogether)
{
    Mutex mutex;
    int counter = 0;
    constexpr int rounds = 20000;
    auto body = [&] {
        for (int i = 0; i < rounds; ++i) {
            const std::lock_guard guard(mutex);
            ++counter;
        }
    };
    {
        Worker first(body), second(body);
        first.get().join();
        second.get().join();
    }
    EXPECT_EQ(counter, 2 * rounds);
}

// waiting and woken are changed and read only under lock, so inside and wokenNow see each waiter's
// progress consistently.
template <class Lock>
class ConditionVariableTest : public testing::Test {
protected:
    // Runs a thread that holds lock while it counts itself in, waits once and
    // counts itself out.
    std::unique_ptr<Worker> waitOnce()
    {
        return std::make_unique<Worker>([this] {
            lock.lock();
            ++waiting;
            waitOn(condition, lock);
            ++woken;
            lock.unlock();
        });
    }
    // True once count threads are inside wait: they counted themselves in
    // while holding lock, and only wait lets go of it.
    bool inside(int count)
    {
        return eventually([&] {
            const std::lock_guard guard(lock);
            return waiting == count;
        });
    }
    int wokenNow()
    {
        const std::lock_guard guard(lock);
        return woken;
    }

    Lock lock;
    ConditionVariable condition;
    int waiting = 0;
    int woken = 0;
};

using LockTypes = testing::Types<Mutex, SpinLock, Section>;
TYPED_TEST_SUITE(ConditionVariableTest, LockTypes);

TYPED_TEST(ConditionVariableTest, NotifyAllWakesEveryWaiter)
{
    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < 3; ++i)
        workers.push_back(this->waitOnce());
    ASSERT_TRUE(this->inside(3));
    this->condition.notifyAll();
    EXPECT_TRUE(eventually([&] { return this->wokenNow() == 3; }));
    for (auto& worker : workers)
        worker->get().join();
}

// A wait that starts after a notification is not woken by it: not when the
// notification found no waiter, nor while the threads it woke leave, nor after.
TYPED_TEST(ConditionVariableTest, AWaitIsNotWokenByAnEarlierNotification)
{
    enum Before { nothing, notifyWithoutWaiter, notifyThreeWaiters };
    // Three rounds: no earlier notification, one with no waiter, and one that wakes three earlier
    // waiters. In each, a late waiter must stay asleep after the earlier ones have woken and wake
    // only at the next notifyAll.
    for (const Before before : {nothing, notifyWithoutWaiter, notifyThreeWaiters}) {
        SCOPED_TRACE(before);
        // The fixture is shared by all three rounds, so the counters are reset each time.
        this->waiting = 0;
        this->woken = 0;
        std::vector<std::unique_ptr<Worker>> earlier;
        if (before == notifyThreeWaiters) {
            for (int i = 0; i < 3; ++i)
                earlier.push_back(this->waitOnce());
            ASSERT_TRUE(this->inside(3));
            this->condition.notifyAll();
        }
        if (before == notifyWithoutWaiter)
            this->condition.notifyAll();
        // 3 only in the third round, where the earlier waiters were created; 0 otherwise.
        const int waitingBefore = static_cast<int>(earlier.size());
        auto late = this->waitOnce();
        ASSERT_TRUE(this->inside(waitingBefore + 1));
        EXPECT_TRUE(eventually([&] { return this->wokenNow() == waitingBefore; }));
        // A stray wake-up can take a while to show, so the count is checked again after a 50 ms
        // pause.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(this->wokenNow(), waitingBefore);

        this->condition.notifyAll();
        EXPECT_TRUE(eventually([&] { return this->wokenNow() == waitingBefore + 1; }));
        late->get().join();
        for (auto& worker : earlier)
            worker->get().join();
    }
}

// Threads take turns round a ring, each waiting for its turn under the lock
// and notifying after its move: a lost wake-up stops the ring.
TYPED_TEST(ConditionVariableTest, TurnTakingNeverLosesAWakeUp)
{
    constexpr int threads = 4;
    constexpr int moves = 4000;
    int turn = 0;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int index = 0; index < threads; ++index) {
        workers.push_back(std::make_unique<Worker>([this, index, &turn] {
            for (;;) {
                // Each thread waits under the lock until turn modulo 4 equals its index or the
                // moves run out. It then advances turn and notifies everyone, since only one of
                // the waiters may move next.
                std::unique_lock guard(this->lock);
                while (turn < moves && turn % threads != index)
                    waitOn(this->condition, this->lock);
                // Once turn reaches moves every thread leaves its loop, whichever turn it was
                // waiting for.
                if (turn >= moves)
                    return;
                ++turn;
                this->condition.notifyAll();
            }
        }));
    }
    // A lost wake-up stops the ring for good; a busy machine only slows it, so
    // the ring fails once no move has been made for a long while.
    const auto turnNow = [&] {
        const std::lock_guard guard(this->lock);
        return turn;
    };
    int reached = turnNow();
    auto lastMove = std::chrono::steady_clock::now();
    // The watchdog gives up only after 20 s with no progress, however long the whole ring takes.
    while (reached < moves && std::chrono::steady_clock::now() - lastMove < 20s) {
        std::this_thread::sleep_for(1ms);
        if (const int now = turnNow(); now != reached) {
            reached = now;
            lastMove = std::chrono::steady_clock::now();
        }
    }
    EXPECT_EQ(reached, moves) << "the ring stopped";
    // Stuck threads are released so that they can be joined.
    auto allEnded = [&] {
        return std::none_of(workers.begin(), workers.end(), [](auto& worker) { return worker->get().joinable(); });
    };
    // Setting turn to moves under the lock and notifying repeatedly frees any thread still
    // waiting, so the joins never block even after the ring stopped.
    while (!allEnded()) {
        {
            const std::lock_guard guard(this->lock);
            turn = moves;
        }
        this->condition.notifyAll();
        Sleep(1);
    }
    for (auto& worker : workers)
        worker->get().join();
}

} // namespace
