/*
 * Starts a thread through a heap record that carries the function, its argument and the owning
 * Thread. The entry runs the function, then marks the owner as not joinable under dataMutex and
 * frees the record. The constructor holds the same lock while the thread starts, so the entry's
 * write cannot interleave with the constructor storing handle, id and notAThread.
 */
#include "core/Thread.h"

#include <exception>
#include <mutex>

struct Thread::StartRecord {
    void (*function)(void*);
    void* argument;
    Thread* thread;
};

Thread::Thread(void (*function)(void*), void* argument)
{
    const std::lock_guard guard(dataMutex);
    auto* record = new StartRecord{function, argument, this};
    unsigned threadId = 0;
    handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, threadEntry, record, 0, &threadId));
    id = threadId;
    // If the start fails, no thread ever received the record, so it is freed here.
    if (!handle) {
        notAThread = true;
        delete record;
    }
}

// An exception that leaves the function ends the process (noexcept).
unsigned Thread::threadEntry(void* parameter) noexcept
{
    auto* record = static_cast<StartRecord*>(parameter);
    record->function(record->argument);
    Thread& thread = *record->thread;
    const std::lock_guard guard(thread.dataMutex);
    thread.notAThread = true;
    delete record;
    return 0;
}

bool Thread::joinable()
{
    const std::lock_guard guard(dataMutex);
    return !notAThread;
}

void Thread::join()
{
    if (joinable())
        WaitForSingleObject(handle, INFINITE);
}

Thread::~Thread()
{
    // A thread that is still running would keep writing to this object after it is gone.
    if (joinable())
        std::terminate();
    if (handle)
        CloseHandle(handle);
}
