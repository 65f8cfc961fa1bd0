/*
 * InterlockedExchange returns the old value, so 0 means this thread took the lock.
 */
#include "core/SpinLock.h"

void SpinLock::lock()
{
    while (InterlockedExchange(&value, 1) != 0)
        Sleep(0);
}

void SpinLock::unlock()
{
    InterlockedExchange(&value, 0);
}
