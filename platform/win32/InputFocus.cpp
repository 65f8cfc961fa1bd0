#include "platform/win32/SdlWindow.h"
#include "platform/win32/X11Window.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

namespace vorel::win32 {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

bool iconic(const X11Window& window) {
    const Atom state = XInternAtom(window.display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(window.display, window.handle, state, 0, 1, False, state, &type, &format,
                                         &count, &left, &data) == Success &&
                      data && count == 1 && format == 32;
    const bool result = read && *reinterpret_cast<long*>(data) == IconicState;
    if (data) XFree(data);
    return result;
}
#endif

bool managerKeepsActive(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const X11Window x11 = x11Window(window);
    if (!x11.display) return false;
    Display* display = x11.display;
    const ::Window own = x11.handle;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(display, DefaultRootWindow(display),
                                          XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &left, &data) == Success &&
                       data && count == 1 && format == 32;
    const ::Window active = named ? *reinterpret_cast<::Window*>(data) : None;
    if (data) XFree(data);
    if (!named) return false;
    if (active != None) return active == own;
    // Naming none, a manager may be between two frames of the window, the
    // focus on the pointer's window meanwhile; a click elsewhere puts it on
    // a window of another client.
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == own || focus == None || focus == PointerRoot;
#else
    (void)window;
    return false;
#endif
}

bool activationOutdated(SDL_Window* window, bool active, bool minimised) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const X11Window x11 = x11Window(window);
    if (!x11.display) return false;
    // A compositing manager (mutter) keeps a minimised window mapped: the
    // state it gives the window tells.
    XWindowAttributes attributes;
    const bool shown = XGetWindowAttributes(x11.display, x11.handle, &attributes) &&
                       attributes.map_state == IsViewable && !iconic(x11);
    if (active) return !shown;
    // The manager may give the focus back a while after it shows the window.
    if (minimised) return shown;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(x11.display, &focus, &revert);
    return shown && focus == x11.handle;
#else
    (void)window;
    (void)active;
    (void)minimised;
    return false;
#endif
}

std::optional<POINT> pointerOnServer(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (const X11Window x11 = x11Window(window); x11.display) {
        ::Window root = None, child = None;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        if (XQueryPointer(x11.display, DefaultRootWindow(x11.display), &root, &child, &x, &y, &windowX, &windowY,
                          &mask))
            return POINT{x, y};
    }
#else
    (void)window;
#endif
    return std::nullopt;
}

void takeInputFocus(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (const X11Window x11 = x11Window(window); x11.display) {
        // Only a viewable window takes the focus; SDL asks for it also while
        // a window manager still maps the window, which the server refuses
        // with an error that Xlib's own handler ends the process on. A window
        // that is not viewable yet gets the focus when the manager activates it.
        Display* display = x11.display;
        const ::Window handle = x11.handle;
        XSync(display, False);
        int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, handle, &attributes) && attributes.map_state == IsViewable) {
            XSetInputFocus(display, handle, RevertToNone, CurrentTime);
        }
        XSync(display, False);
        XSetErrorHandler(previous);
        return;
    }
#endif
    SDL_SetWindowInputFocus(window);
}

}  // namespace vorel::win32
