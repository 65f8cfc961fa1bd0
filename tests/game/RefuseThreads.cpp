// Preloaded into the game by the start-failure tests, so that the system
// refuses the threads the game's executable starts itself: with
// VOREL_TEST_REFUSE_THREADS=N all but the first N of them (0: every one).
// Threads that libraries start are left alone.

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// Whether the code at the address belongs to the executable rather than to a
// shared library.
bool inExecutable(const void* address)
{
    Dl_info info;
    void* extra = nullptr;
    if (!dladdr1(address, &info, &extra, RTLD_DL_LINKMAP) || !extra)
        return false;
    const auto* map = static_cast<const link_map*>(extra);
    return map->l_name == nullptr || map->l_name[0] == '\0';
}

// How many of the executable's threads start before the rest are refused;
// -1 for no limit.
int allowedThreads()
{
    const char* count = std::getenv("VOREL_TEST_REFUSE_THREADS");
    return count ? std::atoi(count) : -1;
}

std::atomic<int> started{0};

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    static const int allowed = allowedThreads();
    if (allowed >= 0 && inExecutable(__builtin_return_address(0)) && started.fetch_add(1) >= allowed)
        return EAGAIN;
    return create(thread, attributes, start, argument);
}
