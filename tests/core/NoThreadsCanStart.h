#pragma once
// While one lives, the system refuses every new thread that takes the default
// stack size: that stack is made larger than any address space.

#include <pthread.h>

#include <cstdint>

class NoThreadsCanStart {
public:
    NoThreadsCanStart()
    {
        pthread_getattr_default_np(&saved);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, SIZE_MAX / 2);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    NoThreadsCanStart(const NoThreadsCanStart&) = delete;
    NoThreadsCanStart& operator=(const NoThreadsCanStart&) = delete;
    ~NoThreadsCanStart()
    {
        pthread_setattr_default_np(&saved);
        pthread_attr_destroy(&saved);
    }

private:
    pthread_attr_t saved;
};
