#include "platform/win32/SdlWindow.h"
#include "platform/win32/X11Window.h"

#include <chrono>
#include <thread>

namespace vorel::win32 {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// How long a window manager may take to map a window before the program goes
// on without waiting for it; the window then shows whenever it maps it.
constexpr std::chrono::seconds mapBound{5};

// Whether the server has the window mapped; false also once it is gone.
bool isMapped(const X11Window& window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(window.display, window.handle, &attributes) && attributes.map_state != IsUnmapped;
}

// SDL maps a window and then waits for its map event, which a window manager
// sends when it gets to it, if ever. Mapping it here first, with a bound on
// the wait, leaves SDL a mapped window, for which it waits on nothing.
bool mapWithinBound(SDL_Window* window, const X11Window& x11) {
    if (isMapped(x11)) return true;
    XMapRaised(x11.display, x11.handle);
    const auto deadline = std::chrono::steady_clock::now() + mapBound;
    while (!isMapped(x11)) {
        if (std::chrono::steady_clock::now() > deadline || !windowExists(window)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
#endif

}  // namespace

void showWindow(SDL_Window* window, bool restore) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const X11Window x11 = x11Window(window);
    if (x11.display && (!windowExists(window) || !mapWithinBound(window, x11))) return;
#endif
    if (restore) SDL_RestoreWindow(window);
    SDL_ShowWindow(window);
}

void minimiseWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL leaves full screen before it minimises, and enters it again only
    // once it sees the window restored, which it misses when the window comes
    // back before it looks (a quick switch away and back). Iconified as it
    // is, the window comes back as the manager keeps it: full screen. One
    // that another client minimised is left alone: a request made for it
    // could reach the manager after its restoring.
    if (const X11Window x11 = x11Window(window); x11.display) {
        XWindowAttributes attributes;
        if (!iconic(x11) && XGetWindowAttributes(x11.display, x11.handle, &attributes)) {
            XIconifyWindow(x11.display, x11.handle, XScreenNumberOfScreen(attributes.screen));
            XFlush(x11.display);
        }
        return;
    }
#endif
    SDL_MinimizeWindow(window);
}

void askForFullScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const X11Window x11 = x11Window(window);
    if (!x11.display || !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) return;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = x11.handle;
    request.xclient.message_type = XInternAtom(x11.display, "_NET_WM_STATE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // add
    request.xclient.data.l[1] = static_cast<long>(XInternAtom(x11.display, "_NET_WM_STATE_FULLSCREEN", False));
    request.xclient.data.l[3] = 1;  // asked by the application
    XSendEvent(x11.display, DefaultRootWindow(x11.display), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &request);
    XFlush(x11.display);
#else
    (void)window;
#endif
}

void hideWindow(SDL_Window* window, bool destroying) {
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL waits for the unmap event of the window it hides, which a window
    // destroyed by another client never sends: one put first in the queue
    // ends that wait. When the window is destroyed anyway, the server's own
    // event that may follow finds it no longer there.
    const X11Window x11 = x11Window(window);
    if (x11.display && (destroying || !windowExists(window))) {
        XEvent unmap{};
        unmap.xunmap.type = UnmapNotify;
        unmap.xunmap.display = x11.display;
        unmap.xunmap.event = x11.handle;
        unmap.xunmap.window = x11.handle;
        XPutBackEvent(x11.display, &unmap);
    }
#else
    (void)destroying;
#endif
    SDL_HideWindow(window);
}

}  // namespace vorel::win32
