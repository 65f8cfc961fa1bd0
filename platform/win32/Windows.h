#pragma once
// The Windows layer in one include: types, kernel, shell and user-interface
// functions.

#include "platform/win32/Types.h"
#include "platform/win32/Kernel.h"
#include "platform/win32/Shell.h"
#include "platform/win32/User.h"
