#pragma once
// A lock for a few instructions' worth of work (appending to or swapping a
// list, setting a flag): it yields the processor between attempts and never
// blocks in the kernel. Not recursive.

#include "platform/win32/Kernel.h"

class SpinLock {
public:
    void lock();
    void unlock();

private:
    volatile LONG value = 0;
};
