#pragma once
// The X server the game's window is on: finds the window by its title,
// captures its pixels, resizes it and asks it to close as a window manager
// would, and moves and clicks the pointer as a player does (XTest). X errors
// on windows that vanish meanwhile are ignored: the game owns them.

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

// Sends a 32-bit client message of type about window, its data the value
// then the current time, to the window to with the event mask given.
void sendClientMessage(_XDisplay* display, unsigned long window, const char* type, long value, unsigned long to,
    long mask);

class XDisplay {
public:
    // Opens the display of that name; throws when there is no X server.
    explicit XDisplay(const std::string& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // The window of process pid titled title, searched through the whole
    // tree; 0 when none.
    unsigned long findWindow(const std::string& title, long pid);

    struct Area {
        int x = 0; // on the screen
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // Where the window is on the screen and its size; all zero once it is gone.
    Area area(unsigned long window);
    // Sets the window's size, as a player dragging its edge does.
    void resize(unsigned long window, int width, int height);

    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels; // 0xRRGGBB, row by row
    };
    // The window's pixels; empty once it is gone.
    Picture capture(unsigned long window);

    // Sends a press and a release of the key with that X key symbol.
    void pressKey(unsigned long window, unsigned long keySymbol);

    // Moves the pointer to the window's client point (x, y).
    void movePointer(unsigned long window, int x, int y);
    // Moves the pointer by (dx, dy) screen pixels from wherever it is.
    void movePointerBy(int dx, int dy);
    // Where the pointer is on the screen.
    struct Point {
        int x = 0;
        int y = 0;
    };
    Point pointer();
    // Presses or releases a pointer button (1 left, 2 middle, 3 right).
    void button(unsigned int number, bool press);

    // Sends WM_DELETE_WINDOW, the close request of a window manager.
    void requestClose(unsigned long window);
    // Destroys the window, as another client may.
    void destroy(unsigned long window);
    // Gives the window the keyboard focus, which then stays wherever the
    // pointer goes.
    void focus(unsigned long window);

private:
    unsigned long search(unsigned long window, const std::string& title, long pid);
    long windowPid(unsigned long window);

    _XDisplay* display;
};
