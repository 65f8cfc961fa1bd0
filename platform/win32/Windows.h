#pragma once
// The Windows layer in one include: types, kernel and shell functions.

#include "platform/win32/Types.h"
#include "platform/win32/Kernel.h"
#include "platform/win32/Shell.h"
