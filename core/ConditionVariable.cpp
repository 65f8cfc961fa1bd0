#include "core/ConditionVariable.h"

namespace {

struct SectionLock {
    CRITICAL_SECTION& section;
    void lock() { EnterCriticalSection(&section); }
    void unlock() { LeaveCriticalSection(&section); }
};

} // namespace

ConditionVariable::ConditionVariable()
{
    events[0] = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    events[1] = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    InitializeCriticalSection(&waitersSection);
}

ConditionVariable::~ConditionVariable()
{
    CloseHandle(events[0]);
    CloseHandle(events[1]);
    DeleteCriticalSection(&waitersSection);
}

void ConditionVariable::wait(CRITICAL_SECTION& section)
{
    SectionLock lock{section};
    wait(lock);
}

std::uint32_t ConditionVariable::addWaiter()
{
    EnterCriticalSection(&waitersSection);
    ++waiters;
    const std::uint32_t ticket = generation;
    LeaveCriticalSection(&waitersSection);
    return ticket;
}

void ConditionVariable::awaitNotification(std::uint32_t ticket)
{
    for (;;) {
        WaitForMultipleObjects(2, events, FALSE, INFINITE);
        EnterCriticalSection(&waitersSection);
        if (generation != ticket) {
            // The last notified thread out resets the event, inside the
            // section, so a later notification cannot be reset by it.
            if (--releasing == 0)
                ResetEvent(events[1]);
            LeaveCriticalSection(&waitersSection);
            return;
        }
        LeaveCriticalSection(&waitersSection);
        // The event is still set for the threads of an earlier notification.
        Sleep(0);
    }
}

void ConditionVariable::notifyAll()
{
    EnterCriticalSection(&waitersSection);
    if (waiters != 0) {
        releasing += waiters;
        waiters = 0;
        ++generation;
        SetEvent(events[1]);
    }
    LeaveCriticalSection(&waitersSection);
}
