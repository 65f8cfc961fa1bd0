#include "tests/game/WindowManager.h"

#include "tests/game/GameSupport.h"
#include "tests/game/Spawn.h"
#include "tests/game/XDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {

// The first 32-bit item of the window's property, or -1 when it has none.
long property(Display* display, Window window, const char* name, Atom type)
{
    Atom actualType;
    int format;
    unsigned long count, left;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, type, &actualType,
            &format, &count, &left, &data)
            == Success
        && data && count == 1)
        value = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return value;
}

// Whether a window manager announces itself on the root window.
bool managed(Display* display)
{
    return property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) != -1;
}

// The command line that starts the manager on a display of its own.
std::vector<std::string> command(const std::string& program)
{
    if (program == "openbox")
        return {"openbox", "--sm-disable"};
    if (program == "metacity")
        return {"metacity", "--replace"};
    if (program == "icewm" || program == "fluxbox")
        return {program};
    throw std::invalid_argument("no window manager " + program);
}

} // namespace

WindowManager::WindowManager(const std::string& display, const std::string& program)
{
    const std::vector<std::string> arguments = command(program);
    connection = XOpenDisplay(display.c_str());
    if (!connection)
        throw std::runtime_error("no X display " + display);
    ChildOptions options;
    options.environment["DISPLAY"] = display;
    pid = spawnTiedToTest(arguments, options);
    if (!game_test::eventually([&] { return managed(connection); }, 30)) {
        XCloseDisplay(connection);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        throw std::runtime_error("the window manager " + program + " did not start");
    }
}

WindowManager::~WindowManager()
{
    XCloseDisplay(connection);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

void WindowManager::openOtherWindow()
{
    other = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 100, 100, 400, 300, 0, 0, 0xFFFFFF);
    XStoreName(connection, other, "other client");
    XMapRaised(connection, other);
    XSync(connection, False);
}

void WindowManager::activateOtherWindow()
{
    if (other == 0)
        openOtherWindow();
    else
        activate(other);
}

void WindowManager::activate(unsigned long window)
{
    // 2: asked by a pager or task bar.
    sendClientMessage(connection, window, "_NET_ACTIVE_WINDOW", 2, DefaultRootWindow(connection),
        SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(connection, False);
}

unsigned long WindowManager::focused()
{
    Window window = 0;
    int state = 0;
    XGetInputFocus(connection, &window, &state);
    return window;
}

bool WindowManager::minimised(unsigned long window)
{
    constexpr long iconicState = 3;
    const Atom state = XInternAtom(connection, "WM_STATE", False);
    return property(connection, window, "WM_STATE", state) == iconicState;
}
