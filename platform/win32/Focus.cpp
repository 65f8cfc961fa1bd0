#include "platform/win32/SdlWindow.h"

#include <atomic>

namespace vorel::win32 {
namespace {

std::atomic<HWND> active{nullptr};
std::atomic<HWND> focused{nullptr};
std::atomic<HWND> captured{nullptr};
std::atomic<int> cursorCount{0};

// Where SetCursorPos last put the pointer inside the capturing window, as a
// point of its client area (main thread only).
struct HeldPointer {
    HWND window = nullptr;
    POINT client{};
    POINT screen{};  // where that point was on the screen then
    bool shown = false;  // the point was on a screen, and the pointer put there
    bool resting = false;  // no move of the player's is known since
};
HeldPointer held;

// Whether the point lies on one of the displays.
bool onAScreen(POINT point) {
    const SDL_Point p{point.x, point.y};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&p, &bounds)) return true;
    }
    return false;
}

// The window, or null once it is destroyed.
HWND existing(HWND window) {
    return findWindow(window) ? window : nullptr;
}

}  // namespace

HWND activeWindow() {
    return existing(active.load());
}

void setActiveWindow(HWND window) {
    active.store(window);
}

HWND capturingWindow() {
    return existing(captured.load());
}

void keepPointerInPlace() {
    std::shared_ptr<HWND__> window = findWindow(held.window);
    if (!window || capturingWindow() != held.window) return;
    const Uint32 flags = SDL_GetWindowFlags(window->sdl);
    if (!(flags & SDL_WINDOW_INPUT_FOCUS) || (flags & SDL_WINDOW_MINIMIZED)) return;
    POINT screen = held.client;
    if (!ClientToScreen(held.window, &screen)) return;
    if (held.shown && screen.x == held.screen.x && screen.y == held.screen.y) return;
    held.screen = screen;
    held.shown = onAScreen(screen);
    held.resting = held.shown;
    if (held.shown) SDL_WarpMouseGlobal(screen.x, screen.y);
}

void fullScreenWindowMoved(HWND window) {
    if (window && held.window == window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN)) held.shown = false;
}

bool pointerAwaitsWindow(HWND window) {
    return window && held.window == window && !held.shown && capturingWindow() == window;
}

bool moveOutdated(HWND window, POINT client) {
    if (!window || held.window != window || !held.shown || !held.resting) return false;
    if (client.x == held.client.x && client.y == held.client.y) return false;
    std::shared_ptr<HWND__> target = findWindow(window);
    const std::optional<POINT> pointer = target ? pointerOnServer(target->sdl) : std::nullopt;
    held.resting = pointer && pointer->x == held.screen.x && pointer->y == held.screen.y;
    return held.resting;
}

}  // namespace vorel::win32

using namespace vorel::win32;

HWND WINAPI SetCapture(HWND window) {
    HWND previous = captured.exchange(window);
    std::shared_ptr<HWND__> target = findWindow(window);
    SDL_CaptureMouse(target ? SDL_TRUE : SDL_FALSE);
    return existing(previous);
}

BOOL WINAPI ReleaseCapture() {
    captured.store(nullptr);
    SDL_CaptureMouse(SDL_FALSE);
    return TRUE;
}

int WINAPI ShowCursor(BOOL show) {
    ensureVideo();
    const int count = show ? ++cursorCount : --cursorCount;
    SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return count;
}

BOOL WINAPI GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    ensureVideo();
    // SDL tracks the pointer relative to the window it is in, or that captures it.
    SDL_Window* window = SDL_GetMouseFocus();
    if (HWND capturing = capturingWindow(); !window && capturing) window = capturing->sdl;
    int x = 0, y = 0;
    if (window) {
        const SDL_Rect area = clientArea(window);
        SDL_GetMouseState(&x, &y);
        x += area.x;
        y += area.y;
    } else {
        SDL_GetGlobalMouseState(&x, &y);
    }
    *point = {x, y};
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    ensureVideo();
    held = {};
    if (HWND capturing = capturingWindow()) {
        POINT client{x, y};
        if (windowAtScreenPoint(x, y) == capturing && ScreenToClient(capturing, &client)) {
            held = {capturing, client, {x, y}, onAScreen({x, y}), true};
            // A window manager that still shows the window off the screens
            // would have the pointer stop at a screen's edge: it goes to the
            // point once the window shows there.
            if (!held.shown) return TRUE;
        }
    }
    if (SDL_WarpMouseGlobal(x, y) == 0) return TRUE;
    // Drivers without a global warp (offscreen) warp within one of our windows.
    HWND handle = windowAtScreenPoint(x, y);
    std::shared_ptr<HWND__> window = findWindow(handle ? handle : activeWindow());
    if (!window) return FALSE;
    const SDL_Rect area = clientArea(window->sdl);
    SDL_WarpMouseInWindow(window->sdl, x - area.x, y - area.y);
    return TRUE;
}

// Client points are the picture's pixels (see HWND__), screen points the display's.
BOOL WINAPI ScreenToClient(HWND handle, POINT* point) {
    std::shared_ptr<HWND__> window = findWindow(handle);
    if (!window || !point) return FALSE;
    const SDL_Rect area = clientArea(window->sdl);
    *point = toPicture(*window, point->x - area.x, point->y - area.y);
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND handle, POINT* point) {
    std::shared_ptr<HWND__> window = findWindow(handle);
    if (!window || !point) return FALSE;
    const SDL_Rect area = clientArea(window->sdl);
    const POINT shown = fromPicture(*window, *point);
    *point = {shown.x + area.x, shown.y + area.y};
    return TRUE;
}

HWND WINAPI GetActiveWindow() {
    return activeWindow();
}

HWND WINAPI SetActiveWindow(HWND handle) {
    std::shared_ptr<HWND__> window = findWindow(handle);
    if (!window) return nullptr;
    HWND previous = activeWindow();
    SDL_RaiseWindow(window->sdl);
    active.store(handle);
    return previous;
}

BOOL WINAPI SetForegroundWindow(HWND handle) {
    std::shared_ptr<HWND__> window = findWindow(handle);
    if (!window) return FALSE;
    SDL_RaiseWindow(window->sdl);
    return TRUE;
}

BOOL WINAPI BringWindowToTop(HWND handle) {
    return SetForegroundWindow(handle);
}

HWND WINAPI SetFocus(HWND handle) {
    std::shared_ptr<HWND__> window = findWindow(handle);
    if (!window) return nullptr;
    HWND previous = focused.exchange(handle);
    takeInputFocus(window->sdl);
    return existing(previous);
}
