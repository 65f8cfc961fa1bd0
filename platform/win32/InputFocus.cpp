#include "platform/win32/SdlWindow.h"
#include "platform/win32/X11Window.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace vorel::win32 {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}
#endif

}  // namespace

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
