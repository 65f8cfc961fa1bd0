#pragma once
// The kernel functions the engine uses, with their Windows semantics, over
// POSIX: the executable's path, the performance counter, critical sections,
// events, waits, threads, sleeping, the processor count and interlocked
// exchanges.

#include "platform/win32/Types.h"

// The full path of the executable (module must be null) into filename, at most
// size bytes with the terminating zero. Returns the length written, or size
// when the path was truncated to size - 1 bytes; 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR filename, DWORD size);
