#include "platform/win32/Kernel.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

DWORD GetModuleFileNameA(HMODULE module, LPSTR filename, DWORD size)
{
    if (module || !filename || size == 0)
        return 0;
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return 0;
    const DWORD copied = std::min<DWORD>(static_cast<DWORD>(length), size - 1);
    std::memcpy(filename, path.data(), copied);
    filename[copied] = '\0';
    return copied < static_cast<DWORD>(length) ? size : copied;
}
