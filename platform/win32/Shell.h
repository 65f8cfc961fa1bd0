#pragma once
// The shell functions the engine uses: the per-user application-data folder.
// On this platform it is $XDG_DATA_HOME, else ~/.local/share, and a '\' in a
// sub-folder name separates folders like '/'.

#include "platform/win32/Types.h"

#define CSIDL_APPDATA 0x001A
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0

#define E_INVALIDARG ((HRESULT)0x80070057L)

// Writes the folder csidl names, followed by subDir when it is not null, into
// path (MAX_PATH bytes). With CSIDL_FLAG_CREATE the folder and every missing
// parent are created; without it the folder must exist. On failure path holds
// the folder that was tried, empty when none could be named.
HRESULT SHGetFolderPathAndSubDirA(HWND window, int csidl, HANDLE token, DWORD flags, LPCSTR subDir,
                                  LPSTR path);
