/*
 * Tests the Win32 kernel calls as the platform layer provides them on Linux: auto- and
 * manual-reset events, waits on one or several handles, threads from _beginthreadex whose handles
 * become signalled on return, priorities mapped to nice values, re-entrant critical sections, the
 * performance counter, system information and interlocked operations. Each test creates and closes
 * its own handles, so no state passes between tests.
 */
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

TEST(Events, AutoResetSatisfiesOneWaitManualResetStaysSet)
{
    const HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    const HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(automatic && manual);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    // The first poll consumed the auto-reset signal, so the second finds it unset.
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    // A manual-reset event stays set through waits, so even an INFINITE wait returns at once.
    EXPECT_EQ(WaitForSingleObject(manual, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_TRUE(CloseHandle(manual));
    // After the first close the handle is invalid: a second close, a wait and SetEvent on it all
    // report failure.
    EXPECT_FALSE(CloseHandle(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(manual));
    // Named events are expected to be refused with nullptr.
    EXPECT_EQ(CreateEvent(nullptr, TRUE, FALSE, "named"), nullptr);
}

TEST(Events, WaitForAnyGivesTheLowestSignalledIndex)
{
    HANDLE events[3];
    for (HANDLE& event : events)
        event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(events[2]);
    SetEvent(events[1]);
    // With events 1 and 2 set, the lowest index wins; as these are auto-reset, that wait clears
    // event 1, so the next wait reports 2.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, INFINITE), WAIT_OBJECT_0 + 2);
    // Waiting for all handles is expected to be refused with WAIT_FAILED.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_FAILED);
    for (HANDLE event : events)
        CloseHandle(event);
}

TEST(Events, SetOnAnotherThreadWakesABlockedWait)
{
    const HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE automatic = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> woken = 0;
    // Each waiter adds 1 only on WAIT_OBJECT_0. waiterB lists manual first, and manual is set
    // first and stays set, so it reports index 0 and leaves the automatic signal for waiterA.
    std::thread waiterA([&] { woken += WaitForSingleObject(automatic, INFINITE) == WAIT_OBJECT_0; });
    std::thread waiterB([&] {
        const HANDLE both[] = {manual, automatic};
        woken += WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0;
    });
    SetEvent(manual);
    SetEvent(automatic);
    waiterA.join();
    waiterB.join();
    EXPECT_EQ(woken, 2);
    CloseHandle(manual);
    CloseHandle(automatic);
}

// Thread function: stores 7 in the atomic passed as its argument and exits with code 0.
unsigned storeArgument(void* argument)
{
    static_cast<std::atomic<int>*>(argument)->store(7);
    return 0;
}

TEST(Threads, TheHandleIsSignalledWhenTheFunctionReturns)
{
    std::atomic<int> value = 0;
    unsigned id = 0;
    const auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, storeArgument, &value, 0, &id));
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(value, 7);
    // A finished thread's handle stays signalled for later waits.
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_OBJECT_0);
    // Only events can be set; SetEvent on a thread handle fails.
    EXPECT_FALSE(SetEvent(handle));
    EXPECT_TRUE(CloseHandle(handle));
    // A nonzero init flag, here 4, is expected to make _beginthreadex return 0.
    EXPECT_EQ(_beginthreadex(nullptr, 0, storeArgument, &value, 4, nullptr), 0u);
}

TEST(Threads, PriorityMapsToTheThreadsNiceValue)
{
    // Runs in its own thread so the priority change cannot affect the test runner's thread.
    std::thread([] {
        EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 3));
        ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST));
        // On Linux, PRIO_PROCESS with a thread id reads that single thread's nice value.
        EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), 10);
    }).join();
}

TEST(CriticalSection, TheOwnerMayEnterAgainOthersWait)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // The owner enters a second time without blocking; it now holds the section twice.
    EnterCriticalSection(&section);
    std::atomic<bool> entered = false;
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    // One of two entries is released, so the other thread must still wait.
    LeaveCriticalSection(&section);
    // Gives the other thread time to try; had it got in, entered would already be true.
    Sleep(20);
    EXPECT_FALSE(entered);
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&section);
}

TEST(Kernel, CounterProcessorsAndInterlocked)
{
    LARGE_INTEGER frequency, first, second;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GT(frequency.QuadPart, 0);
    QueryPerformanceCounter(&first);
    Sleep(2);
    QueryPerformanceCounter(&second);
    // 2 ms is 1/500 s, so at least frequency/500 ticks must have passed.
    EXPECT_GE(second.QuadPart - first.QuadPart, frequency.QuadPart / 500);

    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_GT(info.dwPageSize, 0u);

    volatile LONG value = 5;
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    // Returns the previous 9 and leaves 9 - 3 = 6.
    EXPECT_EQ(InterlockedExchangeAdd(&value, -3), 9);
    EXPECT_EQ(value, 6);
}

} // namespace
