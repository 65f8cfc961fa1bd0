/*
 * Emulates a set of Windows kernel calls over POSIX, pthreads and compiler atomics. Events and
 * threads are kernel objects owned through shared_ptr by one handle table, whose single mutex also
 * guards each object's signalled flag and waiter list. A wait looks up its handles and takes a
 * signalled one if there is one. Otherwise it links a stack-allocated Waiter into every object's
 * list and sleeps on its condition variable until signal notifies it or the deadline passes. A
 * thread object is signalled by its own thread once the start routine returns, so waiting on a
 * thread handle waits for that thread to finish.
 */
#include "platform/win32/Kernel.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

struct Waiter;

// A waiter's place in the list of one object it waits for.
struct WaiterLink {
    Waiter* waiter = nullptr;
    // Null for the head of the list; the object's firstWaiter then points at this link instead.
    WaiterLink* previous = nullptr;
    WaiterLink* next = nullptr;
};

// One thread blocked in a wait; every object it waits for knows it through
// one of its links, so that waiting allocates nothing (and cannot fail for
// want of memory).
struct Waiter {
    // Notified by signal for any of the waited objects; waitForAny rechecks every object after
    // waking, so a spurious wakeup only costs another pass.
    std::condition_variable wake;
    // links[i] serves the i-th handle of the wait, which is why a wait is limited to
    // MAXIMUM_WAIT_OBJECTS handles.
    std::array<WaiterLink, MAXIMUM_WAIT_OBJECTS> links;
};

// What a handle stands for: something a wait can be satisfied by.
struct KernelObject {
    // Makes the type polymorphic, so findEvent and SetThreadPriority can tell threads from events
    // with dynamic_cast.
    virtual ~KernelObject() = default;
    bool signalled = false;
    // Only CreateEventA changes this; a thread keeps true, so once it ends its handle stays
    // signalled for every later wait.
    bool manualReset = true;
    // Head of an intrusive list of waiters; null when no thread waits on the object.
    WaiterLink* firstWaiter = nullptr;
};

using WaitedObjects = std::array<std::shared_ptr<KernelObject>, MAXIMUM_WAIT_OBJECTS>;

struct ThreadObject : KernelObject {
    unsigned (*start)(void*) = nullptr;
    void* argument = nullptr;
    // Zero until threadStart records the thread's id under the kernel lock; SetThreadPriority
    // takes zero to mean the priority must be deferred.
    pid_t tid = 0;
    // A nice value asked for before the thread ran, applied when it starts.
    std::optional<int> pendingNice;
};

// The handle table; its lock also guards every kernel object's state. It is
// never destroyed, so threads still running at exit can use it.
struct Kernel {
    std::mutex mutex;
    std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> handles;
    // Handles count up in steps of four from 4 and are never reused during a run.
    std::uintptr_t lastHandle = 0;
    // Ids come from this counter starting at 1, not from the system.
    unsigned lastThreadId = 0;
};

Kernel& kernel()
{
    // Function-local static initialisation is thread-safe, so concurrent first calls share one
    // instance, and no destructor ever runs for it.
    static Kernel* const instance = new Kernel;
    return *instance;
}

// addHandle only produces positive multiples of four, so this value can never collide with a table
// entry.
const HANDLE currentThreadHandle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

// The caller must hold the kernel mutex. Example: the first call returns handle 4, the second
// handle 8.
HANDLE addHandle(std::shared_ptr<KernelObject> object)
{
    kernel().lastHandle += 4;
    const HANDLE handle = reinterpret_cast<HANDLE>(kernel().lastHandle);
    kernel().handles.emplace(handle, std::move(object));
    return handle;
}

// The caller must hold the kernel mutex; an unknown handle yields null.
std::shared_ptr<KernelObject> findHandle(HANDLE handle)
{
    const auto it = kernel().handles.find(handle);
    return it == kernel().handles.end() ? nullptr : it->second;
}

// The event behind the handle; null for a thread or an unknown handle.
KernelObject* findEvent(HANDLE handle)
{
    // The raw pointer stays valid after the temporary shared_ptr dies, because the table still
    // owns the object and the caller holds the lock.
    KernelObject* object = findHandle(handle).get();
    return object && !dynamic_cast<ThreadObject*>(object) ? object : nullptr;
}

// Every waiter is notified, not just one. For an auto-reset event, the first waiter to relock the
// mutex clears the flag, and the others find it clear and sleep again.
void signal(KernelObject& object)
{
    object.signalled = true;
    for (WaiterLink* link = object.firstWaiter; link; link = link->next)
        link->waiter->wake.notify_one();
}

// Pushes link i at the head of object i's list. It uses only the waiter's own storage and requires
// the kernel mutex.
void addWaiter(const WaitedObjects& objects, DWORD count, Waiter& waiter)
{
    for (DWORD i = 0; i < count; ++i) {
        WaiterLink& link = waiter.links[i];
        link.waiter = &waiter;
        link.previous = nullptr;
        link.next = objects[i]->firstWaiter;
        if (link.next)
            link.next->previous = &link;
        objects[i]->firstWaiter = &link;
    }
}

// Skips links that were never registered, so it does nothing for a wait that never slept. Each
// unlinked link is reset to empty.
void removeWaiter(const WaitedObjects& objects, DWORD count, Waiter& waiter)
{
    for (DWORD i = 0; i < count; ++i) {
        WaiterLink& link = waiter.links[i];
        if (!link.waiter)
            continue;
        if (link.previous)
            link.previous->next = link.next;
        else
            objects[i]->firstWaiter = link.next;
        if (link.next)
            link.next->previous = link.previous;
        link = WaiterLink{};
    }
}

// Objects are checked in index order, so the lowest signalled index wins and only that object is
// consumed. Example: with A and B both signalled auto-reset events, it returns WAIT_OBJECT_0,
// clears A and leaves B signalled.
DWORD waitForAny(DWORD count, const HANDLE* list, DWORD milliseconds)
{
    if (count > MAXIMUM_WAIT_OBJECTS)
        return WAIT_FAILED;
    // The lock is held for the whole wait and released only inside the condition-variable wait, so
    // no signal can slip in between a check and the sleep.
    std::unique_lock lock(kernel().mutex);
    WaitedObjects objects;
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = findHandle(list[i]);
        if (!objects[i])
            return WAIT_FAILED;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Objects point into this stack frame while it is registered, so every return after
    // registration first calls removeWaiter.
    Waiter self;
    bool registered = false;
    for (;;) {
        for (DWORD i = 0; i < count; ++i) {
            if (objects[i]->signalled) {
                if (!objects[i]->manualReset)
                    objects[i]->signalled = false;
                removeWaiter(objects, count, self);
                return WAIT_OBJECT_0 + i;
            }
        }
        // With a timeout of 0, this returns right after the first check and never registers.
        if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) {
            removeWaiter(objects, count, self);
            return WAIT_TIMEOUT;
        }
        // Registration happens only once; the links stay in place across wakeups until the wait
        // returns.
        if (!registered) {
            addWaiter(objects, count, self);
            registered = true;
        }
        if (milliseconds == INFINITE)
            self.wake.wait(lock);
        else
            self.wake.wait_until(lock, deadline);
    }
}

// Takes ownership of the heap shared_ptr made by _beginthreadex, so the object outlives the
// thread's own use even when its handle is closed first.
void* threadStart(void* parameter)
{
    const std::unique_ptr<std::shared_ptr<ThreadObject>> self(static_cast<std::shared_ptr<ThreadObject>*>(parameter));
    ThreadObject& thread = **self;
    {
        // Holding the lock means SetThreadPriority sees either tid 0, and stores pendingNice, or
        // the real tid; a nice value stored earlier is applied here.
        const std::lock_guard lock(kernel().mutex);
        thread.tid = gettid();
        if (thread.pendingNice)
            setpriority(PRIO_PROCESS, static_cast<id_t>(thread.tid), *thread.pendingNice);
    }
    // Runs without the kernel lock; its return value is dropped.
    thread.start(thread.argument);
    const std::lock_guard lock(kernel().mutex);
    signal(thread);
    return nullptr;
}

// Only the seven named priorities map to a nice value; any other value returns false. Example:
// THREAD_PRIORITY_LOWEST gives nice 10.
bool niceForPriority(int priority, int& nice)
{
    switch (priority) {
    case THREAD_PRIORITY_IDLE: nice = 19; return true;
    case THREAD_PRIORITY_LOWEST: nice = 10; return true;
    case THREAD_PRIORITY_BELOW_NORMAL: nice = 5; return true;
    case THREAD_PRIORITY_NORMAL: nice = 0; return true;
    case THREAD_PRIORITY_ABOVE_NORMAL: nice = -5; return true;
    case THREAD_PRIORITY_HIGHEST: nice = -10; return true;
    case THREAD_PRIORITY_TIME_CRITICAL: nice = -20; return true;
    default: return false;
    }
}

} // namespace

DWORD GetModuleFileNameA(HMODULE module, LPSTR filename, DWORD size)
{
    // Only a null module is accepted.
    if (module || !filename || size == 0)
        return 0;
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // A link that fills the whole 4096-byte buffer may have been cut off, so it counts as failure.
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return 0;
    const DWORD copied = std::min<DWORD>(static_cast<DWORD>(length), size - 1);
    std::memcpy(filename, path.data(), copied);
    filename[copied] = '\0';
    // Example: a 20-byte path with size 10 copies 9 bytes plus the terminator and returns 10.
    return copied < static_cast<DWORD>(length) ? size : copied;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    // Nanosecond ticks, matching the CLOCK_MONOTONIC counter below.
    frequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return TRUE;
}

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, so a thread that already owns the section can enter it again.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_destroy(&section->mutex);
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_lock(&section->mutex);
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_unlock(&section->mutex);
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    if (name)
        return nullptr;
    auto event = std::make_shared<KernelObject>();
    event->manualReset = manualReset;
    // Any nonzero BOOL becomes true.
    event->signalled = initialState;
    const std::lock_guard lock(kernel().mutex);
    return addHandle(std::move(event));
}

BOOL SetEvent(HANDLE event)
{
    const std::lock_guard lock(kernel().mutex);
    KernelObject* object = findEvent(event);
    if (!object)
        return FALSE;
    signal(*object);
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    const std::lock_guard lock(kernel().mutex);
    KernelObject* object = findEvent(event);
    if (!object)
        return FALSE;
    object->signalled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return waitForAny(1, &handle, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    // Waiting for all handles is not supported and fails.
    if (count == 0 || !handles || waitAll)
        return WAIT_FAILED;
    return waitForAny(count, handles, milliseconds);
}

BOOL CloseHandle(HANDLE handle)
{
    const std::lock_guard lock(kernel().mutex);
    // Erasing drops only the table's reference; a running thread or a waiter that holds its own
    // shared_ptr keeps the object alive.
    return kernel().handles.erase(handle) ? TRUE : FALSE;
}

std::uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned initFlag, unsigned* threadId)
{
    // Creating a thread suspended is not supported.
    if (!start || initFlag != 0)
        return 0;
    auto thread = std::make_shared<ThreadObject>();
    thread->start = start;
    thread->argument = argument;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The thread is detached and never joined; its end is seen only through its handle.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize)
        pthread_attr_setstacksize(&attributes, std::max<size_t>(stackSize, PTHREAD_STACK_MIN));

    // Locking before pthread_create makes the new thread's first step in threadStart block until
    // its handle is in the table.
    const std::lock_guard lock(kernel().mutex);
    // Heap copy handed to the new thread, which deletes it; on failure it is deleted here.
    auto* parameter = new std::shared_ptr<ThreadObject>(thread);
    pthread_t id;
    const int result = pthread_create(&id, &attributes, threadStart, parameter);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete parameter;
        return 0;
    }
    if (threadId)
        *threadId = ++kernel().lastThreadId;
    return reinterpret_cast<std::uintptr_t>(addHandle(std::move(thread)));
}

int _commit(int descriptor)
{
    return fsync(descriptor) == 0 ? 0 : -1;
}

void Sleep(DWORD milliseconds)
{
    // Sleep(0) yields instead of sleeping.
    if (milliseconds == 0)
        sched_yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

HANDLE GetCurrentThread()
{
    return currentThreadHandle;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    int nice;
    if (!niceForPriority(priority, nice))
        return FALSE;
    // The pseudo handle bypasses the table and changes the calling thread directly.
    if (thread == currentThreadHandle)
        return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0 ? TRUE : FALSE;

    const std::lock_guard lock(kernel().mutex);
    auto* object = dynamic_cast<ThreadObject*>(findHandle(thread).get());
    // A thread that has already finished, or a handle that is not a thread, fails.
    if (!object || object->signalled)
        return FALSE;
    // The thread has not run threadStart yet, so the nice value is kept for it to apply.
    if (object->tid == 0) {
        object->pendingNice = nice;
        return TRUE;
    }
    return setpriority(PRIO_PROCESS, static_cast<id_t>(object->tid), nice) == 0 ? TRUE : FALSE;
}

void GetSystemInfo(LPSYSTEM_INFO info)
{
    *info = SYSTEM_INFO{};
    cpu_set_t set;
    long processors = 0;
    // The affinity count is preferred; the online processor count is used only when it fails or
    // gives zero.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        processors = CPU_COUNT(&set);
    if (processors <= 0)
        processors = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = static_cast<DWORD>(std::max(processors, 0L));
    // Example: 4 processors give the mask 0xF; 64 or more set every bit.
    info->dwActiveProcessorMask = processors >= 64 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << processors) - 1;
    info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
    info->dwAllocationGranularity = info->dwPageSize;
}

LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    // Sequentially consistent builtins give the full barrier of the Windows calls.
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchangeAdd(volatile LONG* addend, LONG value)
{
    return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
