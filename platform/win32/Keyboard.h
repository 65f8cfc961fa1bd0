#pragma once
// The Windows view of a key: virtual-key code, set-1 scan code and extended
// flag, as keyboard messages carry them.

#include "platform/win32/User.h"

#include <SDL.h>

namespace vorel::win32 {

struct KeyStroke {
    UINT virtualKey;  // 0 for keys Windows has no code for
    UINT scanCode;
    bool extended;
};

// Keys of the main block take the codes the keyboard layout gives them (as a
// Windows layout does), number-pad keys follow Num Lock.
KeyStroke keyStrokeFor(const SDL_Keysym& key);

}  // namespace vorel::win32
