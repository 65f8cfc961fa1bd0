#pragma once
// Runs a function on a new thread. Its owner makes the function return and
// joins the thread before destroying the Thread: destroying one that is still
// joinable ends the process.

#include "core/Mutex.h"

#include <cstdint>

class Thread {
public:
    // When the thread cannot be started the function never runs and the
    // Thread is not joinable.
    Thread(void (*function)(void*), void* argument);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    ~Thread();

    // False once the function has returned, or when the thread never started.
    bool joinable();
    // Waits until the thread has ended; returns at once when not joinable.
    void join();

private:
    struct StartRecord;
    static unsigned threadEntry(void* record) noexcept;

    HANDLE handle = nullptr;
    Mutex dataMutex;
    bool notAThread = false;
    std::uint32_t id = 0;
};
