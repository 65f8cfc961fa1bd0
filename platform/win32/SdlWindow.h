#pragma once
// A window of this layer: an SDL window with its window procedure, kept alive
// by the window table and by whoever else holds it (the graphics device).

#include "platform/win32/User.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>

struct HWND__ {
    HWND__(SDL_Window* window, WNDPROC procedure) : sdl(window), procedure(procedure) {}
    HWND__(const HWND__&) = delete;
    HWND__& operator=(const HWND__&) = delete;
    ~HWND__();

    SDL_Window* const sdl;
    const WNDPROC procedure;
    // The client size that programs see when the window shows a picture of
    // another size, scaled into it at its own aspect (full screen at another
    // resolution than the desktop's, as a display mode change would give);
    // 0 x 0 when the client area is the window's own. Set by the graphics
    // device; main thread only.
    int pictureWidth = 0;
    int pictureHeight = 0;
};

namespace vorel::win32 {

// Starts SDL's video subsystem with the OpenGL attributes of the graphics
// layer (3.3 core, double-buffered) on first use.
void ensureVideo();

// The live window of a handle, or null when it was never created or is destroyed.
std::shared_ptr<HWND__> findWindow(HWND window);
// The live window with this SDL window id, or null.
HWND findWindowBySdlId(Uint32 id);

// The client area as the display has it: its screen position and its size in
// pixels. For a full-screen window on X11 this asks the X server, because SDL
// reports the size and place it asked for, which a display without a window
// manager does not grant; otherwise SDL's figures are right.
SDL_Rect clientArea(SDL_Window* window);
// From now on, X errors about windows do not end the process (a window
// manager's frames and the program's own windows may vanish at any time),
// and a lost X connection ends it with status 1 and nothing run at exit.
void catchWindowErrors();
// Whether the window still exists on the display, which it asks. A window
// that another client destroyed gets one WM_CLOSE, as a close request would,
// once this or clientArea finds it gone (windowed, clientArea learns it from
// the errors of the requests that failed on it).
bool windowExists(SDL_Window* window);
// Runs `use` once the window is found to exist, with the X server serving this
// program alone meanwhile, so that no other client destroys the window under
// it (SDL reads a gone window's attributes without checking them). False,
// without running `use`, for a gone window.
bool whileWindowStays(SDL_Window* window, const std::function<void()>& use);
// Whether the window is gone as far as the replies to earlier requests tell
// (in full screen, clientArea's own query); asks the server nothing.
bool windowKnownGone(SDL_Window* window);

// Shows the window as SDL_ShowWindow does, after SDL_RestoreWindow when
// restoring, but waits at most a few seconds for a window manager to map it,
// and not at all for a window that another client destroyed (which closes).
void showWindow(SDL_Window* window, bool restore);
// Minimises the window as SDL_MinimizeWindow does, but a full-screen window
// stays full screen meanwhile.
void minimiseWindow(SDL_Window* window);
// Asks the window manager again for the full screen of a shown window that
// SDL holds full screen: SDL asks only when its own state changes, and leaves
// full screen for a moment when it reads a minimising, which it may read late,
// once the window is back.
void askForFullScreen(SDL_Window* window);
// Hides the window as SDL_HideWindow does, without waiting for the unmap event
// of a window that another client destroyed, nor, when destroying, of any.
void hideWindow(SDL_Window* window, bool destroying);

// Where a picture of width x height shows in an area of areaWidth x
// areaHeight: as large as fits at its own aspect, centred, bars either side.
SDL_Rect letterbox(int width, int height, int areaWidth, int areaHeight);
// Where the window's picture shows in its client area (from the client
// area's origin); the whole client area unless a picture size is set.
SDL_Rect pictureArea(const HWND__& window, const SDL_Rect& client);
// A point of the window's client area in the client coordinates that
// programs see (the picture's pixels), and back: the real pixel holding a
// picture pixel's centre. The picture's middle pixel and the real one holding
// its centre map onto each other, and a real point d pixels away from that
// one maps d times the scale away from the middle, rounded alike either way,
// so that moves away from the middle and back add up to nothing.
POINT toPicture(const HWND__& window, int x, int y);
POINT fromPicture(const HWND__& window, POINT point);

// Gives the window the keyboard focus when it can take it (it is viewable).
void takeInputFocus(SDL_Window* window);
// Whether a window manager still counts the window as the active one after
// it lost the focus: its own changes of a window's frame (full screen under
// some managers) take the focus away for a moment. A window is deactivated
// once the manager names another window, or none while a window of another
// client has the focus. False without a manager that names one.
bool managerKeepsActive(SDL_Window* window);
// Whether an activation message (active) or a deactivation one that the
// program reads now is outdated by what the display server says of the
// window: a deactivation of a window that shows with the input focus, or
// that shows at all when it came with a minimising (restored since), an
// activation of one that does not show (minimised since). A program busy for
// a while reads a switch away and back only once it is over.
bool activationOutdated(SDL_Window* window, bool active, bool minimised);
// Where the pointer is on the screen as the display server has it now; none
// where it cannot be asked.
std::optional<POINT> pointerOnServer(SDL_Window* window);

// The live window whose client area holds the screen point, or null.
HWND windowAtScreenPoint(int x, int y);

// Calls the window's procedure at once, as SendMessage does; 0 without a window.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window that Windows would call active: set when it gains activation,
// cleared once its deactivation has been delivered or it is destroyed.
HWND activeWindow();
void setActiveWindow(HWND window);
// The window that captured the mouse, or null.
HWND capturingWindow();
// When the window where SetCursorPos last put the pointer still captures the
// mouse, has the focus and has moved or changed size since, puts the pointer
// back on the same client point of the window as it is now: a window manager
// may still be placing a full-screen window when the program centres the
// pointer on it. A point off the screens waits until the window shows it.
void keepPointerInPlace();
// Whether SetCursorPos put the pointer on a point of the capturing window that
// is not yet on a screen: its moves until then are not the player's.
bool pointerAwaitsWindow(HWND window);
// Whether a move of the window to a client point other than where
// SetCursorPos put the pointer is older than that: the pointer still rests
// there as the display server has it now, no move of the player's seen since.
// Such a move tells where the pointer was in the window as it first showed,
// before full screen.
bool moveOutdated(HWND window, POINT client);
// A full-screen window moved: the pointer put on it may have stayed behind,
// or gone with SDL, which puts it back on the window's client point where the
// window was (a full-screen window may come back at its windowed place
// first). Its moves are not the player's until keepPointerInPlace puts the
// pointer back on its point.
void fullScreenWindowMoved(HWND window);

}  // namespace vorel::win32
