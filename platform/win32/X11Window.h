#pragma once
// The X display and window behind an SDL window, for the few requests that
// SDL does not make itself.

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
namespace vorel::win32 {

struct X11Window {
    Display* display = nullptr;  // null when the window is not an X11 one
    ::Window handle = 0;
};

inline X11Window x11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

// Whether the window manager shows the window as an icon (minimised).
bool iconic(const X11Window& window);

}  // namespace vorel::win32
#endif
