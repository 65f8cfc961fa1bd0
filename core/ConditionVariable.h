#pragma once
// Lets threads sleep until another thread changes a condition. Waiters loop on
// their own condition under their own lock:
//     lock; while (!condition) cv.wait(lock); act; unlock;
// and the side that changes the condition does so under the same lock, then
// calls notifyAll. A notification wakes every thread waiting at that moment
// and no later one.

#include "platform/win32/Kernel.h"

#include <cstdint>

class ConditionVariable {
public:
    ConditionVariable();
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;
    ~ConditionVariable();

    // lock is held by the caller (a SpinLock, a Mutex or anything with lock
    // and unlock); it is released while waiting and held again on return.
    template <class Lock>
    void wait(Lock& lock)
    {
        const std::uint32_t ticket = addWaiter();
        lock.unlock();
        awaitNotification(ticket);
        lock.lock();
    }
    void wait(CRITICAL_SECTION& section);

    void notifyAll();

private:
    std::uint32_t addWaiter();
    void awaitNotification(std::uint32_t ticket);

    // Auto-reset (never set) and manual-reset; the latter is set while
    // notified waiters are still on their way out.
    HANDLE events[2];
    // Threads waiting for the next notification.
    std::int32_t waiters = 0;
    CRITICAL_SECTION waitersSection;
    // Counts notifications; a waiter is released once it changes.
    std::uint32_t generation = 0;
    // Notified threads that have not yet left the wait.
    std::int32_t releasing = 0;
};
