#pragma once
// The game window's state that lives beside the renderer (one window per
// process, main thread only): minimised and cursor flags, the back-buffer
// size, the letterboxed viewport and the mouse.

namespace vorel {

// The 16:9 rectangle of the back buffer that shows the virtual screen.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Viewport&) const = default;
};

// The letterboxed viewport of a back buffer of width x height.
Viewport computeViewport(int width, int height);

struct MouseState {
    // Virtual-screen position, and the same truncated toward zero.
    float x = 0.0f;
    float y = 0.0f;
    int intX = 0;
    int intY = 0;
    // The last client position seen; in full screen the centre that the
    // cursor is put back to once per frame.
    int lastRawX = 0;
    int lastRawY = 0;
    // A move arrived since the last dispatch.
    bool moved = false;
};

struct WindowState {
    bool minimised = false;
    bool cursorVisible = true;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    Viewport viewport;
    MouseState mouse;
};

extern WindowState windowState;

} // namespace vorel
