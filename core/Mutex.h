#pragma once
// A non-recursive lock over a critical section. Lock it with std::lock_guard
// or std::unique_lock; a thread must never lock a Mutex it already holds.

#include "platform/win32/Kernel.h"

class Mutex {
public:
    Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    ~Mutex();

    void lock();
    void unlock();

private:
    CRITICAL_SECTION section;
    bool locked = false;
};
