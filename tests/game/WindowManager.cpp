#include "tests/game/WindowManager.h"

#include "tests/game/GameSupport.h"
#include "tests/game/Spawn.h"
#include "tests/game/XDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <future>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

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

// Whether the manager takes on a window mapped now. A manager announces itself
// before it has taken over the screen: Openbox stopped before then never
// manages the windows mapped meanwhile, a stall no player meets.
bool managesNewWindows(Display* display)
{
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    const Atom state = XInternAtom(display, "WM_STATE", False);
    const bool taken = game_test::eventually([&] { return property(display, probe, "WM_STATE", state) != -1; }, 5);
    XDestroyWindow(display, probe);
    XSync(display, False);
    return taken;
}

// How each manager is started to manage a screen without a session.
std::vector<std::string> command(const std::string& program)
{
    if (program == "openbox")
        return {"openbox", "--sm-disable"};
    if (program == "metacity")
        return {"metacity", "--replace", "--sm-disable"};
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
    options.environment["HOME"] = home.path.string();
    options.environment["XDG_CONFIG_HOME"] = (home.path / "config").string();
    options.environment["XDG_DATA_HOME"] = (home.path / "data").string();
    options.environment["XDG_CACHE_HOME"] = (home.path / "cache").string();
    // Settings from memory: no settings daemon, no session bus.
    options.environment["GSETTINGS_BACKEND"] = "memory";
    options.errorFile = home.file("stderr.txt");
    pid = spawnTiedToTest(arguments, options);
    if (!game_test::eventually([&] { return managed(connection) && managesNewWindows(connection); }, 30)) {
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
    resume(); // a paused manager handles the signal only then
    waitpid(pid, nullptr, 0);
}

void WindowManager::openOtherWindow()
{
    other = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 100, 100, 400, 300, 0, 0, 0xFFFFFF);
    XStoreName(connection, other, "other client");
    XMapRaised(connection, other);
    // Managers that keep a new window from taking the focus of a full-screen
    // one give it to a window a task bar activates.
    activate(other);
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

void WindowManager::minimise(unsigned long window)
{
    XIconifyWindow(connection, window, DefaultScreen(connection));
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

void WindowManager::pause()
{
    // Stopped while it holds a grab of the server, the manager would stop
    // every other client too: it goes on until it is stopped without one.
    for (int attempt = 0; attempt < 20; ++attempt) {
        kill(pid, SIGSTOP);
        auto answered = std::async(std::launch::async, [this] { XSync(connection, False); });
        if (answered.wait_for(std::chrono::seconds(1)) == std::future_status::ready)
            return;
        resume();
        answered.wait();
    }
    throw std::runtime_error("the window manager kept the server grabbed");
}

void WindowManager::resume()
{
    kill(pid, SIGCONT);
}
