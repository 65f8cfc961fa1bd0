#include "platform/win32/MessageQueue.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/X11Window.h"

#include <optional>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace vorel::win32 {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Errors about windows never end the process as Xlib's handler does: another
// client may destroy the game's own windows at any time, and a window
// manager its frames, which SDL queries when the game's window moves. Those
// about the game's windows are noted: SDL and GLX still use a gone window
// until the shut-down, also with ids their failed queries left them. Every
// other error goes on to the handler that was there before.
class WindowErrors {
public:
    // Never destroyed: windows that outlive it at exit still raise errors.
    static WindowErrors& instance() {
        static WindowErrors* errors = new WindowErrors;
        return *errors;
    }

    // Installs the handler, once.
    void install() {
        std::call_once(installed_, [&] { previous_ = XSetErrorHandler(&WindowErrors::handle); });
    }

    // Watches the window from now on.
    void watch(Display* display, ::Window window) {
        install();
        std::call_once(glxQueried_, [&] {
            int opcode = 0, event = 0, error = 0;
            if (XQueryExtension(display, "GLX", &opcode, &event, &error)) glxBadDrawable_ = error + 2;
        });
        std::lock_guard lock(mutex_);
        watched_.insert(window);
    }

    bool gone(::Window window) {
        std::lock_guard lock(mutex_);
        return gone_.count(window) != 0;
    }

private:
    static int handle(Display* display, XErrorEvent* error) {
        WindowErrors& errors = instance();
        const int code = error->error_code;
        if (code != BadWindow && code != BadDrawable && code != errors.glxBadDrawable_) {
            return errors.previous_ ? errors.previous_(display, error) : 0;
        }
        std::lock_guard lock(errors.mutex_);
        if (errors.watched_.count(error->resourceid)) errors.gone_.insert(error->resourceid);
        return 0;
    }

    std::once_flag installed_;
    std::once_flag glxQueried_;
    XErrorHandler previous_ = nullptr;
    std::atomic<int> glxBadDrawable_{-1};
    std::mutex mutex_;
    std::set<::Window> watched_;
    std::set<::Window> gone_;
};

// A lost connection to the X server ends the process as Xlib's own handler
// does, with its line and status 1, but without exit(): the libraries'
// clean-up at exit (OpenAL Soft's) would run while the game's other threads
// still use them, and abort. The log is flushed line by line. SDL installs no
// handler of its own, so there is none to chain to. Of threads that lose it
// at once, the first ends the process; the others wait for that.
int connectionLost(Display* display) {
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (ending.test_and_set()) {
        for (;;) pause();
    }
    const int error = errno;
    // A closed socket leaves EAGAIN and nothing to read.
    int pending = 0;
    if (error == EAGAIN) ioctl(ConnectionNumber(display), FIONREAD, &pending);
    const bool broken = error == EPIPE || (error == EAGAIN && pending <= 0);
    if (broken) {
        std::fprintf(stderr, "X connection to %s broken (explicit kill or server shutdown).\r\n",
                     DisplayString(display));
    } else {
        std::fprintf(stderr, "XIO:  fatal IO error %d (%s) on X server \"%s\"\r\n", error, std::strerror(error),
                     DisplayString(display));
        std::fprintf(stderr, "      after %lu requests (%lu known processed) with %d events remaining.\r\n",
                     NextRequest(display) - 1, LastKnownRequestProcessed(display), QLength(display));
    }
    _exit(1);
}

// Writes to a connection the server closed fail, and so reach the handler
// above, rather than raising SIGPIPE; a disposition set by the parent stays.
void endOnLostConnection() {
    XSetIOErrorHandler(&connectionLost);
    struct sigaction current = {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
}

// Ends the game's use of a window that is gone as a close request does, once.
void closeGoneWindow(SDL_Window* window) {
    static std::set<Uint32> closed;
    const Uint32 id = SDL_GetWindowID(window);
    if (!closed.insert(id).second) return;
    if (HWND handle = findWindowBySdlId(id)) MessageQueue::instance().post(handle, WM_CLOSE, 0, 0);
}
#endif

// What the display server says of a window: whether it is gone and, on X11
// when asked to query it, its client area on the screen. Without the query it
// reports only what errors of earlier requests said.
struct ServerView {
    bool gone = false;
    std::optional<SDL_Rect> area;
};

ServerView askServer(SDL_Window* window, bool query) {
    ServerView view;
#if defined(SDL_VIDEO_DRIVER_X11)
    const X11Window x11 = x11Window(window);
    if (!x11.display) return view;
    Display* display = x11.display;
    const ::Window handle = x11.handle;
    WindowErrors& errors = WindowErrors::instance();
    errors.watch(display, handle);
    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    const bool found = query && XGetGeometry(display, handle, &root, &x, &y, &width, &height, &border, &depth) &&
                       XTranslateCoordinates(display, handle, root, 0, 0, &x, &y, &child);
    view.gone = errors.gone(handle);
    if (view.gone) {
        closeGoneWindow(window);
    } else if (found) {
        view.area = SDL_Rect{x, y, static_cast<int>(width), static_cast<int>(height)};
    }
#else
    (void)window;
    (void)query;
#endif
    return view;
}

}  // namespace

void catchWindowErrors() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && SDL_strcmp(driver, "x11") == 0) {
        WindowErrors::instance().install();
        endOnLostConnection();
    }
#endif
}

bool windowExists(SDL_Window* window) {
    return !askServer(window, true).gone;
}

bool whileWindowStays(SDL_Window* window, const std::function<void()>& use) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (Display* display = x11Window(window).display) {
        XGrabServer(display);
        const bool exists = windowExists(window);
        if (exists) use();
        XUngrabServer(display);
        XFlush(display);
        return exists;
    }
#endif
    if (!windowExists(window)) return false;
    use();
    return true;
}

bool windowKnownGone(SDL_Window* window) {
    return askServer(window, false).gone;
}

SDL_Rect clientArea(SDL_Window* window) {
    SDL_Rect area{};
    SDL_GetWindowPosition(window, &area.x, &area.y);
    SDL_GL_GetDrawableSize(window, &area.w, &area.h);
    const bool fullScreen = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
    const ServerView view = askServer(window, fullScreen);
    if (view.area) area = *view.area;
    return area;
}

}  // namespace vorel::win32
