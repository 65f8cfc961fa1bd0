#pragma once
// Tests open their windows on SDL's offscreen driver (EGL with Mesa), so that
// they run from a plain ctest without a display.

#include <cstdlib>

inline void useOffscreenVideo() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}
