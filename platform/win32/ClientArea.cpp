#include "platform/win32/SdlWindow.h"

#include <SDL_syswm.h>

namespace vorel::win32 {

SDL_Rect clientArea(SDL_Window* window) {
    SDL_Rect area{};
    SDL_GetWindowPosition(window, &area.x, &area.y);
    SDL_GL_GetDrawableSize(window, &area.w, &area.h);
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return area;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return area;
    Display* display = info.info.x11.display;
    const ::Window handle = info.info.x11.window;
    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(display, handle, &root, &x, &y, &width, &height, &border, &depth) &&
        XTranslateCoordinates(display, handle, root, 0, 0, &x, &y, &child)) {
        area = {x, y, static_cast<int>(width), static_cast<int>(height)};
    }
#endif
    return area;
}

}  // namespace vorel::win32
