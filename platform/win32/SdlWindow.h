#pragma once
// A window of this layer: an SDL window with its window procedure, kept alive
// by the window table and by whoever else holds it (the graphics device).

#include "platform/win32/User.h"

#include <SDL.h>

#include <memory>

struct HWND__ {
    HWND__(SDL_Window* window, WNDPROC procedure) : sdl(window), procedure(procedure) {}
    HWND__(const HWND__&) = delete;
    HWND__& operator=(const HWND__&) = delete;
    ~HWND__();

    SDL_Window* const sdl;
    const WNDPROC procedure;
};

namespace vorel::win32 {

// Starts SDL's video subsystem with the OpenGL attributes of the graphics
// layer (3.3 core, double-buffered) on first use.
void ensureVideo();

// The live window of a handle, or null when it was never created or is destroyed.
std::shared_ptr<HWND__> findWindow(HWND window);
// The live window with this SDL window id, or null.
HWND findWindowBySdlId(Uint32 id);

// The client area as the display has it: its screen position and its size in
// pixels. For a full-screen window on X11 this asks the X server, because SDL
// reports the size and place it asked for, which a display without a window
// manager does not grant; otherwise SDL's figures are right.
SDL_Rect clientArea(SDL_Window* window);
// Whether the window still exists on the display, which it asks. A window
// that another client destroyed gets one WM_CLOSE, as a close request would,
// once this or clientArea finds it gone (windowed, clientArea learns it from
// the errors of the requests that failed on it).
bool windowExists(SDL_Window* window);

// The live window whose client area holds the screen point, or null.
HWND windowAtScreenPoint(int x, int y);

// Calls the window's procedure at once, as SendMessage does; 0 without a window.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window that Windows would call active: set when it gains activation,
// cleared once its deactivation has been delivered or it is destroyed.
HWND activeWindow();
void setActiveWindow(HWND window);
// The window that captured the mouse, or null.
HWND capturingWindow();

}  // namespace vorel::win32
