/*
 * Wraps one Xlib connection to the test's X server, through which tests find the game's window,
 * read its place, size and pixels, and drive it as a player or another client would. The
 * constructor opens the connection and installs an error handler that swallows every X error, so
 * calls on a window that vanished return failure or zeroed results instead of ending the process.
 * findWindow walks the window tree depth first through search, which matches the title and then
 * the _NET_WM_PID property. Pointer and button input goes through XTest and waits for the server
 * with XSync, while key presses and close requests are sent events that are only flushed.
 */
#include "tests/game/XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

namespace {

// Xlib's own handler ends the process on any error, such as a BadWindow for a
// window the game destroyed during a search; the calls report failure instead.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XDisplay::XDisplay(const std::string& name) : display(XOpenDisplay(name.c_str()))
{
    if (!display)
        throw std::runtime_error("no X display");
    // Xlib keeps one error handler for the whole process, so this one also covers other
    // connections the test opens, such as the window manager's.
    XSetErrorHandler(ignoreError);
}

XDisplay::~XDisplay()
{
    XCloseDisplay(display);
}

unsigned long XDisplay::findWindow(const std::string& title, long pid)
{
    return search(DefaultRootWindow(display), title, pid);
}

XDisplay::Area XDisplay::area(unsigned long window)
{
    Window root, child;
    int x, y;
    unsigned int width, height, border, depth;
    Area result;
    // XGetGeometry gives x and y relative to the parent, which may be a manager's frame, so the
    // client origin is translated to root coordinates instead; if either call fails, every field
    // stays zero.
    if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)
        && XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        result = {x, y, static_cast<int>(width), static_cast<int>(height)};
    return result;
}

void XDisplay::resize(unsigned long window, int width, int height)
{
    XResizeWindow(display, window, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    XSync(display, False);
}

void XDisplay::movePointer(unsigned long window, int x, int y)
{
    const Area where = area(window);
    // Client point plus the window's screen origin: a window at (100, 50) and point (10, 20) puts
    // the pointer at (110, 70) on the screen.
    XTestFakeMotionEvent(display, DefaultScreen(display), where.x + x, where.y + y, CurrentTime);
    XSync(display, False);
}

void XDisplay::movePointerBy(int dx, int dy)
{
    XTestFakeRelativeMotionEvent(display, dx, dy, CurrentTime);
    XSync(display, False);
}

XDisplay::Point XDisplay::pointer()
{
    Window root, child;
    int x = 0, y = 0, windowX, windowY;
    unsigned int mask;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask);
    return {x, y};
}

void XDisplay::button(unsigned int number, bool press)
{
    XTestFakeButtonEvent(display, number, press ? True : False, CurrentTime);
    XSync(display, False);
}

long XDisplay::windowPid(unsigned long window)
{
    Atom type;
    int format;
    unsigned long count, left;
    unsigned char* data = nullptr;
    long pid = -1;
    // Only one 32-bit item is asked for, and Xlib hands format-32 items back as longs, so the
    // first long is the pid.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &left, &data) == Success && data) {
        if (count == 1)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

unsigned long XDisplay::search(unsigned long window, const std::string& title, long pid)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        // The pid property is read only for a window whose title already matches.
        const bool found = title == name && windowPid(window) == pid;
        XFree(name);
        if (found)
            return window;
    }
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window destroyed during the walk makes this fail, with its error ignored, so that branch
    // yields 0.
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    unsigned long found = 0;
    // Stops at the first match, so a pre-order walk returns the topmost-level window found first.
    for (unsigned int i = 0; i < count && !found; ++i)
        found = search(children[i], title, pid);
    if (children)
        XFree(children);
    return found;
}

XDisplay::Picture XDisplay::capture(unsigned long window)
{
    XWindowAttributes attributes;
    Picture picture;
    if (!XGetWindowAttributes(display, window, &attributes))
        return picture;
    // Fails for a window that is gone or not viewable, leaving the picture empty.
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return picture;
}

void sendClientMessage(Display* display, unsigned long window, const char* type, long value, unsigned long to,
    long mask)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = value;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, to, False, mask, &event);
}

void XDisplay::requestClose(unsigned long window)
{
    const auto deleteWindow = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    // With an empty mask the event goes to the client that created the window, that is the game,
    // as a manager's close request does.
    sendClientMessage(display, window, "WM_PROTOCOLS", deleteWindow, window, NoEventMask);
    XFlush(display);
}

void XDisplay::pressKey(unsigned long window, unsigned long keySymbol)
{
    for (int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(display, keySymbol);
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    // Flushed only: the events are sent without waiting for the server to handle them.
    XFlush(display);
}

void XDisplay::destroy(unsigned long window)
{
    XDestroyWindow(display, window);
    XSync(display, False);
}

void XDisplay::focus(unsigned long window)
{
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}
