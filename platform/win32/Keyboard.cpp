/*
 * Translates SDL key events and Windows virtual-key queries through one static table that gives
 * each key its SDL scancode, virtual key, number-pad alternate, scan code and extended flag.
 * Main-block keys whose code follows the keyboard layout (letters, digits and punctuation) are
 * rebuilt on every query by layoutKeys. That function asks KeyboardLayout for each key's character
 * and gives each key a distinct virtual key. keyStrokeFor handles incoming key events, and
 * MapVirtualKeyA answers lookups in both directions. Both go through the same layout pass, so scan
 * codes and virtual keys stay consistent with each other.
 */
#include "platform/win32/Keyboard.h"

#include "platform/win32/KeyboardLayout.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <vector>

namespace vorel::win32 {
namespace {

struct KeyEntry {
    SDL_Scancode sdl;
    UINT virtualKey;     // with Num Lock on, for number-pad keys
    UINT navigationKey;  // number-pad keys with Num Lock off, else 0
    UINT scanCode;
    // Together with scanCode, this separates keys that share a scan code, such as left and right
    // Ctrl, or keypad Enter and Return.
    bool extended;
};

// Searches take the first matching entry, so order matters: VK_SHIFT finds left Shift, VK_RETURN
// finds the main Return, and backslash comes before non-US hash, which shares its scan code.
constexpr KeyEntry keys[] = {
    {SDL_SCANCODE_A, 'A', 0, 0x1E, false}, {SDL_SCANCODE_B, 'B', 0, 0x30, false},
    {SDL_SCANCODE_C, 'C', 0, 0x2E, false}, {SDL_SCANCODE_D, 'D', 0, 0x20, false},
    {SDL_SCANCODE_E, 'E', 0, 0x12, false}, {SDL_SCANCODE_F, 'F', 0, 0x21, false},
    {SDL_SCANCODE_G, 'G', 0, 0x22, false}, {SDL_SCANCODE_H, 'H', 0, 0x23, false},
    {SDL_SCANCODE_I, 'I', 0, 0x17, false}, {SDL_SCANCODE_J, 'J', 0, 0x24, false},
    {SDL_SCANCODE_K, 'K', 0, 0x25, false}, {SDL_SCANCODE_L, 'L', 0, 0x26, false},
    {SDL_SCANCODE_M, 'M', 0, 0x32, false}, {SDL_SCANCODE_N, 'N', 0, 0x31, false},
    {SDL_SCANCODE_O, 'O', 0, 0x18, false}, {SDL_SCANCODE_P, 'P', 0, 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0, 0x10, false}, {SDL_SCANCODE_R, 'R', 0, 0x13, false},
    {SDL_SCANCODE_S, 'S', 0, 0x1F, false}, {SDL_SCANCODE_T, 'T', 0, 0x14, false},
    {SDL_SCANCODE_U, 'U', 0, 0x16, false}, {SDL_SCANCODE_V, 'V', 0, 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0, 0x11, false}, {SDL_SCANCODE_X, 'X', 0, 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0, 0x15, false}, {SDL_SCANCODE_Z, 'Z', 0, 0x2C, false},
    {SDL_SCANCODE_1, '1', 0, 0x02, false}, {SDL_SCANCODE_2, '2', 0, 0x03, false},
    {SDL_SCANCODE_3, '3', 0, 0x04, false}, {SDL_SCANCODE_4, '4', 0, 0x05, false},
    {SDL_SCANCODE_5, '5', 0, 0x06, false}, {SDL_SCANCODE_6, '6', 0, 0x07, false},
    {SDL_SCANCODE_7, '7', 0, 0x08, false}, {SDL_SCANCODE_8, '8', 0, 0x09, false},
    {SDL_SCANCODE_9, '9', 0, 0x0A, false}, {SDL_SCANCODE_0, '0', 0, 0x0B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0, 0x1C, false}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0, 0x0E, false}, {SDL_SCANCODE_TAB, VK_TAB, 0, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0, 0x39, false}, {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0, 0x0D, false}, {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0, 0x1B, false}, {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0, 0x2B, false}, {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0, 0x28, false}, {SDL_SCANCODE_GRAVE, VK_OEM_3, 0, 0x29, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0, 0x33, false}, {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0, 0x35, false}, {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1, 0, 0x3B, false}, {SDL_SCANCODE_F2, VK_F2, 0, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F3, 0, 0x3D, false}, {SDL_SCANCODE_F4, VK_F4, 0, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F5, 0, 0x3F, false}, {SDL_SCANCODE_F6, VK_F6, 0, 0x40, false},
    {SDL_SCANCODE_F7, VK_F7, 0, 0x41, false}, {SDL_SCANCODE_F8, VK_F8, 0, 0x42, false},
    {SDL_SCANCODE_F9, VK_F9, 0, 0x43, false}, {SDL_SCANCODE_F10, VK_F10, 0, 0x44, false},
    {SDL_SCANCODE_F11, VK_F11, 0, 0x57, false}, {SDL_SCANCODE_F12, VK_F12, 0, 0x58, false},
    {SDL_SCANCODE_F13, VK_F13, 0, 0x64, false}, {SDL_SCANCODE_F14, VK_F13 + 1, 0, 0x65, false},
    {SDL_SCANCODE_F15, VK_F13 + 2, 0, 0x66, false}, {SDL_SCANCODE_F16, VK_F13 + 3, 0, 0x67, false},
    {SDL_SCANCODE_F17, VK_F13 + 4, 0, 0x68, false}, {SDL_SCANCODE_F18, VK_F13 + 5, 0, 0x69, false},
    {SDL_SCANCODE_F19, VK_F13 + 6, 0, 0x6A, false}, {SDL_SCANCODE_F20, VK_F13 + 7, 0, 0x6B, false},
    {SDL_SCANCODE_F21, VK_F13 + 8, 0, 0x6C, false}, {SDL_SCANCODE_F22, VK_F13 + 9, 0, 0x6D, false},
    {SDL_SCANCODE_F23, VK_F13 + 10, 0, 0x6E, false}, {SDL_SCANCODE_F24, VK_F24, 0, 0x76, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0, 0x37, true}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0, 0x45, false}, {SDL_SCANCODE_INSERT, VK_INSERT, 0, 0x52, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0, 0x47, true}, {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0, 0x49, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0, 0x53, true}, {SDL_SCANCODE_END, VK_END, 0, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0, 0x51, true}, {SDL_SCANCODE_RIGHT, VK_RIGHT, 0, 0x4D, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0, 0x4B, true}, {SDL_SCANCODE_DOWN, VK_DOWN, 0, 0x50, true},
    {SDL_SCANCODE_UP, VK_UP, 0, 0x48, true}, {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0, 0x35, true}, {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0, 0x4A, false}, {SDL_SCANCODE_KP_PLUS, VK_ADD, 0, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0, 0x1C, true},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, VK_END, 0x4F, false}, {SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, VK_NEXT, 0x51, false}, {SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR, 0x4C, false}, {SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT, 0x4D, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, VK_HOME, 0x47, false}, {SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR, 0x49, false}, {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE, 0x53, false},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0, 0x5D, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0, 0x1D, false}, {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0, 0x2A, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0, 0x38, false}, {SDL_SCANCODE_LGUI, VK_LWIN, 0, 0x5B, true},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0, 0x1D, true}, {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0, 0x36, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0, 0x38, true}, {SDL_SCANCODE_RGUI, VK_RWIN, 0, 0x5C, true},
};

// Linear search; null for a scancode missing from the table.
const KeyEntry* entryForScancode(SDL_Scancode code) {
    for (const KeyEntry& entry : keys) {
        if (entry.sdl == code) return &entry;
    }
    return nullptr;
}

// The table stores only the generic modifier codes, so the sided ones are routed to their entries
// first. In the loop, VK_HOME matches the Home entry before keypad 7's navigation code, because
// Home comes earlier.
const KeyEntry* entryForVirtualKey(UINT virtualKey) {
    switch (virtualKey) {
    case VK_LSHIFT: return entryForScancode(SDL_SCANCODE_LSHIFT);
    case VK_RSHIFT: return entryForScancode(SDL_SCANCODE_RSHIFT);
    case VK_LCONTROL: return entryForScancode(SDL_SCANCODE_LCTRL);
    case VK_RCONTROL: return entryForScancode(SDL_SCANCODE_RCTRL);
    case VK_LMENU: return entryForScancode(SDL_SCANCODE_LALT);
    case VK_RMENU: return entryForScancode(SDL_SCANCODE_RALT);
    default: break;
    }
    for (const KeyEntry& entry : keys) {
        if (entry.virtualKey == virtualKey || entry.navigationKey == virtualKey) return &entry;
    }
    return nullptr;
}

// The codes that the keyboard layout hands out: letters, digits and the OEM
// codes of punctuation.
bool isLayoutCode(UINT virtualKey) {
    return (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9') ||
           (virtualKey >= VK_OEM_1 && virtualKey <= VK_OEM_102);
}

// Extended keys keep their fixed codes even when their code lies in the layout range.
bool followsLayout(const KeyEntry& entry) {
    return !entry.extended && isLayoutCode(entry.virtualKey);
}

// Fallback codes for layout keys, tried in this order.
constexpr UINT oemCodes[] = {VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD,
                             VK_OEM_2, VK_OEM_3,    VK_OEM_4,     VK_OEM_5,     VK_OEM_6,
                             VK_OEM_7, VK_OEM_8,    VK_OEM_102};
// ORed onto a dead key's character by characterFor.
constexpr UINT deadKeyBit = 0x80000000u;

// A key of the main block whose code and character follow the layout.
struct LayoutKey {
    const KeyEntry* entry;
    KeyCharacter character;
    // Zero until one of the passes in layoutKeys claims a code.
    UINT virtualKey = 0;
};

// The code Windows names by what a key carries: its letter, the digit of a
// number-row key, the punctuation codes defined by their character.
UINT namedCode(const LayoutKey& key) {
    // A dead key is never named by its character.
    const UINT c = key.character.dead ? 0 : key.character.character;
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z') return c;
    // Number-row keys keep their digit code whatever character the layout gives them.
    if (key.entry->virtualKey >= '0' && key.entry->virtualKey <= '9') return key.entry->virtualKey;
    switch (c) {
    case ',': return VK_OEM_COMMA;
    case '.': return VK_OEM_PERIOD;
    case '-': return VK_OEM_MINUS;
    case '+': return VK_OEM_PLUS;
    default: return 0;
    }
}

// The keys of the current layout, each with a code of its own: the named
// code, else the code of its US position, else a free OEM code.
std::vector<LayoutKey> layoutKeys() {
    // The layout is read again on each call, so every lookup below rebuilds the whole list.
    const KeyboardLayout layout;
    std::vector<LayoutKey> result;
    for (const KeyEntry& entry : keys) {
        // Only the first entry for a scan code is kept, so backslash and non-US hash yield one
        // key.
        const bool seen = std::any_of(result.begin(), result.end(),
                                      [&](const LayoutKey& key) { return key.entry->scanCode == entry.scanCode; });
        if (followsLayout(entry) && !seen) {
            result.push_back({&entry, layout.character(entry.sdl, entry.scanCode)});
        }
    }
    std::bitset<256> taken;
    const auto claim = [&](LayoutKey& key, UINT code) {
        if (key.virtualKey != 0 || code == 0 || taken[code]) return;
        key.virtualKey = code;
        taken[code] = true;
    };
    // The passes run in priority order. Example: a key typing 'z' claims 'Z' here, so the key at
    // the US Z position cannot take 'Z' in the next pass and drops to the first free OEM code.
    for (LayoutKey& key : result) claim(key, namedCode(key));
    for (LayoutKey& key : result) claim(key, key.entry->virtualKey);
    for (LayoutKey& key : result) {
        // claim ignores a key that already has a code, so each key takes only the first free OEM
        // code.
        for (UINT code : oemCodes) claim(key, code);
    }
    return result;
}

std::optional<LayoutKey> layoutKeyWith(UINT scanCode) {
    for (const LayoutKey& key : layoutKeys()) {
        if (key.entry->scanCode == scanCode) return key;
    }
    return std::nullopt;
}

std::optional<LayoutKey> layoutKeyFor(UINT virtualKey) {
    for (const LayoutKey& key : layoutKeys()) {
        if (key.virtualKey == virtualKey) return key;
    }
    return std::nullopt;
}

// A layout code that no key holds maps to 0, as does any code not listed below.
UINT characterFor(UINT virtualKey) {
    if (isLayoutCode(virtualKey)) {
        const std::optional<LayoutKey> key = layoutKeyFor(virtualKey);
        if (!key) return 0;
        // Letters come in upper case, dead keys with the dead-key bit, as on Windows.
        const UINT c = key->character.character;
        return (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) | (key->character.dead ? deadKeyBit : 0);
    }
    // Number-pad digits give their digit regardless of the layout.
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return '0' + (virtualKey - VK_NUMPAD0);
    switch (virtualKey) {
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
    }
}

// Windows-1252 upper case.
char upperCase(char value) {
    const auto c = static_cast<unsigned char>(value);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 0x20);
    switch (c) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return value;
    }
}

}  // namespace

// An unknown scancode gives an all-zero stroke. With Num Lock off, a number-pad key reports its
// navigation code; for example, keypad 7 gives VK_HOME with the unextended scan code, which sets
// it apart from the extended Home key. Layout keys then take the code from the layout pass.
KeyStroke keyStrokeFor(const SDL_Keysym& key) {
    const KeyEntry* entry = entryForScancode(key.scancode);
    if (!entry) return {0, 0, false};
    UINT virtualKey = entry->virtualKey;
    if (entry->navigationKey && !(key.mod & KMOD_NUM)) virtualKey = entry->navigationKey;
    if (followsLayout(*entry)) {
        const std::optional<LayoutKey> layoutKey = layoutKeyWith(entry->scanCode);
        virtualKey = layoutKey ? layoutKey->virtualKey : 0;
    }
    return {virtualKey, entry->scanCode, entry->extended};
}

}  // namespace vorel::win32

using namespace vorel::win32;

UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType) {
    switch (mapType) {
    case MAPVK_VK_TO_VSC: {
        // Layout codes go through the layout pass, so the scan code returned is the key that
        // currently carries that code.
        if (isLayoutCode(code)) {
            const std::optional<LayoutKey> key = layoutKeyFor(code);
            return key ? key->entry->scanCode : 0;
        }
        const KeyEntry* entry = entryForVirtualKey(code);
        return entry ? entry->scanCode : 0;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
        for (const KeyEntry& entry : keys) {
            // Extended entries are skipped, so a shared scan code resolves to its unextended key;
            // for example, left Ctrl rather than right Ctrl.
            if (entry.scanCode != code || entry.extended) continue;
            if (followsLayout(entry)) return layoutKeyWith(code)->virtualKey;
            // Scan codes shared with the number pad give the navigation code; for example, the
            // scan code of Home gives VK_HOME.
            if (entry.navigationKey) return entry.navigationKey;
            // Only the extended form of the query returns sided codes, and only for these four
            // unextended modifiers.
            if (mapType == MAPVK_VSC_TO_VK_EX) {
                if (entry.sdl == SDL_SCANCODE_LSHIFT) return VK_LSHIFT;
                if (entry.sdl == SDL_SCANCODE_RSHIFT) return VK_RSHIFT;
                if (entry.sdl == SDL_SCANCODE_LCTRL) return VK_LCONTROL;
                if (entry.sdl == SDL_SCANCODE_LALT) return VK_LMENU;
            }
            return entry.virtualKey;
        }
        return 0;
    case MAPVK_VK_TO_CHAR: return characterFor(code);
    default: return 0;
    }
}

LPSTR WINAPI CharUpperA(LPSTR text) {
    const auto value = reinterpret_cast<ULONG_PTR>(text);
    // A value with nothing above its low 16 bits is a single character in the low byte rather than
    // a pointer; it comes back upper-cased as a value.
    if (value >> 16 == 0) {
        return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<unsigned char>(upperCase(static_cast<char>(value)))));
    }
    // Converts the zero-terminated string in place and returns the same pointer.
    for (char* c = text; *c; ++c) *c = upperCase(*c);
    return text;
}
