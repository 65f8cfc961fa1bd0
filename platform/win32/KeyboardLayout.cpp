#include "platform/win32/KeyboardLayout.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstring>

namespace vorel::win32 {
namespace {

// A connection of the layout's own, opened on first use while SDL runs on
// X11 and kept for the process.
Display* keymapDisplay() {
    static Display* const display = [] {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && std::strcmp(driver, "x11") == 0 ? XOpenDisplay(nullptr) : nullptr;
    }();
    return display;
}

bool isLatin1(UINT c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF);
}

// Accents of dead keys that Latin-1 holds as characters of their own.
UINT deadKeyAccent(KeySym symbol) {
    switch (symbol) {
    case XK_dead_grave: return '`';
    case XK_dead_acute: return 0xB4;
    case XK_dead_circumflex: return '^';
    case XK_dead_tilde: return '~';
    case XK_dead_macron: return 0xAF;
    case XK_dead_diaeresis: return 0xA8;
    case XK_dead_cedilla: return 0xB8;
    default: return 0;
    }
}

KeyCharacter characterOf(KeySym symbol) {
    if (const UINT accent = deadKeyAccent(symbol)) return {accent, true};
    // Latin-1 key symbols are their characters; others name theirs as 0x1000000 + the code point.
    const KeySym code = (symbol & 0xFF000000) == 0x01000000 ? symbol & 0xFFFFFF : symbol;
    return {isLatin1(static_cast<UINT>(code)) ? static_cast<UINT>(code) : 0, false};
}

}  // namespace

KeyboardLayout::KeyboardLayout() {
    Display* display = keymapDisplay();
    if (!display) return;
    keymap = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) == Success) group = state.group;
}

KeyboardLayout::~KeyboardLayout() {
    if (keymap) XkbFreeKeyboard(keymap, 0, True);
}

KeyCharacter KeyboardLayout::character(SDL_Scancode code, UINT scanCode) const {
    if (!keymap) {
        const SDL_Keycode key = SDL_GetKeyFromScancode(code);
        return {isLatin1(static_cast<UINT>(key)) ? static_cast<UINT>(key) : 0, false};
    }
    // Main-block keys: the evdev code is the set-1 scan code, the X key code 8 more.
    const unsigned keycode = scanCode + 8;
    if (keycode < keymap->min_key_code || keycode > keymap->max_key_code) return {};
    const int groups = XkbKeyNumGroups(keymap, keycode);
    if (groups == 0) return {};
    return characterOf(XkbKeySymEntry(keymap, keycode, 0, group % groups));
}

}  // namespace vorel::win32
