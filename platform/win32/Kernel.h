#pragma once
// The kernel functions the engine uses, with their Windows semantics, over
// POSIX: the executable's path, the performance counter, critical sections,
// events, waits, threads, flushing a file to the disk, sleeping, the processor
// count and interlocked operations.

#include "platform/win32/Types.h"

#include <pthread.h>

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// The full path of the executable (module must be null) into filename, at most
// size bytes with the terminating zero. Returns the length written, or size
// when the path was truncated to size - 1 bytes; 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR filename, DWORD size);

// A monotonic counter in ticks of the frequency.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

// A recursive lock: the owning thread may enter again and leaves as often.
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// Events: a manual-reset event stays signalled until reset; an auto-reset one
// is reset by the wait it satisfies. Named events are not supported (null).
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
#define CreateEvent CreateEventA
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Waits for an event or a thread handle; WAIT_OBJECT_0, WAIT_TIMEOUT or
// WAIT_FAILED (for an invalid handle).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Waits for any one of count handles (waitAll must be FALSE, count at most
// MAXIMUM_WAIT_OBJECTS) and returns WAIT_OBJECT_0 plus the lowest index of a
// signalled one. Waiting allocates no memory.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// Closes an event or thread handle; a thread keeps running without it.
BOOL CloseHandle(HANDLE handle);

// Starts start(argument) on a new thread and returns its handle (signalled
// when start returns), or 0 on failure. initFlag must be 0; the thread id goes
// to threadId when it is not null.
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned initFlag, unsigned* threadId);

// The C runtime's flush of an open file's data to the disk; 0 on success,
// -1 on failure.
int _commit(int descriptor);

// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD milliseconds);

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15

// A pseudo handle that stands for the calling thread.
HANDLE GetCurrentThread();
// Maps the priority to the thread's nice value; FALSE when the system refuses
// (raising it needs the privilege to).
BOOL SetThreadPriority(HANDLE thread, int priority);

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;

void GetSystemInfo(LPSYSTEM_INFO info);

// Full-barrier atomic operations; both return the value before.
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedExchangeAdd(volatile LONG* addend, LONG value);
