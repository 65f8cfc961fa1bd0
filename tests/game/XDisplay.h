#pragma once
// The X server the game's window is on: finds the window by its title,
// captures its pixels and asks it to close as a window manager would.

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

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

    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels; // 0xRRGGBB, row by row
    };
    Picture capture(unsigned long window);

    // Sends a press and a release of the key with that X key symbol.
    void pressKey(unsigned long window, unsigned long keySymbol);

    // Sends WM_DELETE_WINDOW, the close request of a window manager.
    void requestClose(unsigned long window);

private:
    unsigned long search(unsigned long window, const std::string& title, long pid);
    long windowPid(unsigned long window);

    _XDisplay* display;
};
