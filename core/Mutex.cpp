#include "core/Mutex.h"

Mutex::Mutex()
{
    InitializeCriticalSection(&section);
}

Mutex::~Mutex()
{
    DeleteCriticalSection(&section);
}

void Mutex::lock()
{
    EnterCriticalSection(&section);
    // The section lets its owner in again; only that owner could clear the flag.
    while (locked)
        Sleep(1000);
    locked = true;
}

void Mutex::unlock()
{
    locked = false;
    LeaveCriticalSection(&section);
}
