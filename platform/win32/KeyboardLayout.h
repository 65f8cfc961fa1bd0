#pragma once
// The keyboard layout in use: the character each key gives without modifiers
// in the layout's current group, read from the X server's key map (from SDL's
// key codes where there is no X display). A dead key gives its accent.

#include "platform/win32/Types.h"

#include <SDL.h>

struct _XkbDesc;

namespace vorel::win32 {

struct KeyCharacter {
    UINT character = 0;  // a Latin-1 character; 0 for none
    bool dead = false;
};

class KeyboardLayout {
public:
    // Reads the layout as it is now.
    KeyboardLayout();
    ~KeyboardLayout();
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;

    // The key at SDL scan code code, whose set-1 scan code is scanCode (a key
    // of the main block, not extended).
    KeyCharacter character(SDL_Scancode code, UINT scanCode) const;

private:
    _XkbDesc* keymap = nullptr;
    int group = 0;
};

}  // namespace vorel::win32
