#include "platform/win32/SdlWindow.h"

#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace vorel::win32 {
namespace {

struct ClassNameLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

struct WindowTable {
    std::mutex mutex;
    std::map<std::string, WNDCLASSEXA, ClassNameLess> classes;
    std::map<HWND, std::shared_ptr<HWND__>> windows;
    ATOM nextAtom = 0xC000;
};

WindowTable& table() {
    static WindowTable instance;
    return instance;
}

int arrowCursor;

// A window wider or taller than the desktop is made as wide or tall as it and
// placed at its edge, so that none of it lies off the screen.
void fitToDesktop(int& x, int& y, int& width, int& height) {
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(0, &desktop) != 0) return;
    if (width > desktop.w) {
        width = desktop.w;
        if (x != SDL_WINDOWPOS_UNDEFINED) x = desktop.x;
    }
    if (height > desktop.h) {
        height = desktop.h;
        if (y != SDL_WINDOWPOS_UNDEFINED) y = desktop.y;
    }
}

}  // namespace

void ensureVideo() {
    static const bool started = [] {
        table();
        // The click that activates a window reaches it, as on Windows.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Signals keep their default actions; the screen saver is blocked only
        // in full screen, which the graphics device sets.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // Only drivers that show a window: without a display SDL would fall
        // back to an off-screen driver and the game would run unseen. Wayland
        // only when a Wayland display is named, so that a start without any
        // display says nothing of Wayland's runtime folder. An explicit
        // SDL_VIDEODRIVER still chooses.
        const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        if (!chosen || !*chosen)
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland" : "x11",
                                    SDL_HINT_OVERRIDE);
        // Without a display this fails quietly: the window that cannot be
        // created is reported by its owner.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        catchWindowErrors();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        // Keeps the OpenGL library loaded for the process, rather than from the
        // first OpenGL window to the destruction of the last.
        if (SDL_GL_LoadLibrary(nullptr) != 0) SDL_Log("OpenGL library could not be loaded: %s", SDL_GetError());
        return true;
    }();
    (void)started;
}

std::shared_ptr<HWND__> findWindow(HWND window) {
    WindowTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(window);
    return it == t.windows.end() ? nullptr : it->second;
}

HWND findWindowBySdlId(Uint32 id) {
    WindowTable& t = table();
    std::lock_guard lock(t.mutex);
    for (auto& [handle, window] : t.windows) {
        if (SDL_GetWindowID(window->sdl) == id) return handle;
    }
    return nullptr;
}

HWND windowAtScreenPoint(int x, int y) {
    std::vector<std::shared_ptr<HWND__>> windows;
    {
        WindowTable& t = table();
        std::lock_guard lock(t.mutex);
        for (const auto& entry : t.windows) windows.push_back(entry.second);
    }
    // Outside the lock: asking for a client area can find the window gone and
    // look it up to close it.
    for (const auto& window : windows) {
        const SDL_Rect area = clientArea(window->sdl);
        if (x >= area.x && y >= area.y && x < area.x + area.w && y < area.y + area.h) return window.get();
    }
    return nullptr;
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<HWND__> target = findWindow(window);
    return target ? target->procedure(window, message, wParam, lParam) : 0;
}

}  // namespace vorel::win32

using namespace vorel::win32;

HWND__::~HWND__() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // SDL hides a shown window before destroying it.
    hideWindow(sdl, true);
    SDL_DestroyWindow(sdl);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
    WindowTable& t = table();
    std::lock_guard lock(t.mutex);
    if (!t.classes.emplace(windowClass->lpszClassName, *windowClass).second) return 0;
    return t.nextAtom++;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) {
    return nullptr;  // the program carries no icon resources here
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    return !instance && name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrowCursor) : nullptr;
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    // SDL windows are sized by their client area; the window manager's frame
    // lies outside it, so the outer rectangle equals the client rectangle.
    return rect ? TRUE : FALSE;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND, HMENU, HINSTANCE, LPVOID) {
    ensureVideo();
    WNDPROC procedure;
    {
        WindowTable& t = table();
        std::lock_guard lock(t.mutex);
        auto it = className ? t.classes.find(className) : t.classes.end();
        if (it == t.classes.end()) return nullptr;
        procedure = it->second.lpfnWndProc;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
    if (x == CW_USEDEFAULT) x = y = SDL_WINDOWPOS_UNDEFINED;
    if (width == CW_USEDEFAULT || width < 1 || height < 1) width = height = 1;
    fitToDesktop(x, y, width, height);
    SDL_Window* sdl = SDL_CreateWindow(windowName ? windowName : "", x, y, width, height, flags);
    if (!sdl) {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Log("SDL window could not be created: %s", SDL_GetError());
        return nullptr;
    }
    auto window = std::make_shared<HWND__>(sdl, procedure);
    HWND handle = window.get();
    {
        WindowTable& t = table();
        std::lock_guard lock(t.mutex);
        t.windows.emplace(handle, std::move(window));
    }
    if (style & WS_VISIBLE) showWindow(sdl, false);
    return handle;
}

BOOL WINAPI ShowWindow(HWND handle, int command) {
    std::shared_ptr<HWND__> window = findWindow(handle);
    if (!window) return FALSE;
    const BOOL wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE: hideWindow(window->sdl, false); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: minimiseWindow(window->sdl); break;
    case SW_MAXIMIZE:
        showWindow(window->sdl, false);
        SDL_MaximizeWindow(window->sdl);
        break;
    case SW_RESTORE: showWindow(window->sdl, true); break;
    default: showWindow(window->sdl, false); break;
    }
    return wasVisible;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    if (!findWindow(handle)) return FALSE;
    sendMessage(handle, WM_DESTROY, 0, 0);
    std::shared_ptr<HWND__> window;
    {
        WindowTable& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.windows.find(handle);
        if (it == t.windows.end()) return FALSE;
        window = std::move(it->second);
        t.windows.erase(it);
    }
    hideWindow(window->sdl, true);
    return TRUE;
}

// False also for a window that another client destroyed on the server.
BOOL WINAPI IsWindow(HWND handle) {
    std::shared_ptr<HWND__> window = findWindow(handle);
    return window && windowExists(window->sdl) ? TRUE : FALSE;
}

BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
    std::shared_ptr<HWND__> window = findWindow(handle);
    if (!window || width < 1 || height < 1) return FALSE;
    fitToDesktop(x, y, width, height);
    SDL_SetWindowSize(window->sdl, width, height);
    SDL_SetWindowPosition(window->sdl, x, y);
    return TRUE;
}

int WINAPI GetSystemMetrics(int index) {
    ensureVideo();
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    switch (index) {
    case SM_CXSCREEN: return mode.w;
    case SM_CYSCREEN: return mode.h;
    default: return 0;
    }
}
