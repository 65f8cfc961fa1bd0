/*
 * Gives SHGetFolderPathAndSubDirA a POSIX home for the application-data folder only. The base
 * comes from an absolute XDG_DATA_HOME, or else from the home folder. A sub-folder is appended
 * with backslashes turned into slashes, the result is copied into the caller's buffer, and the
 * folder is created when asked.
 */
#include "platform/win32/Shell.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// HOME is used when it is set and not empty, then the password database. The empty result when
// neither gives a folder makes the caller fail.
std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

// Only an absolute $XDG_DATA_HOME counts; otherwise ~/.local/share.
std::string applicationDataFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return data;
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

} // namespace

HRESULT SHGetFolderPathAndSubDirA(HWND, int csidl, HANDLE, DWORD, LPCSTR subDir, LPSTR path)
{
    if (!path)
        return E_INVALIDARG;
    // Cleared first, so every failure before the copy leaves the buffer empty.
    path[0] = '\0';
    if ((csidl & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA)
        return E_INVALIDARG;

    std::string folder = applicationDataFolder();
    if (folder.empty())
        return E_FAIL;
    if (subDir && *subDir) {
        std::string sub = subDir;
        std::replace(sub.begin(), sub.end(), '\\', '/');
        folder += '/';
        folder += sub;
    }
    // Trailing slashes are trimmed, but a lone "/" is kept: a sub-folder of "x\" gives ".../x/"
    // and then ".../x".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Room is needed for the terminator, so at most MAX_PATH - 1 characters fit.
    if (folder.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, folder.c_str(), folder.size() + 1);

    std::error_code error;
    if (csidl & CSIDL_FLAG_CREATE)
        std::filesystem::create_directories(folder, error);
    // Without the create flag, error is still clear and is_directory alone decides. A failed
    // creation also ends in E_FAIL, with the buffer already holding the folder.
    if (error || !std::filesystem::is_directory(folder, error))
        return E_FAIL;
    return S_OK;
}
