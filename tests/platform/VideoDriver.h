#pragma once
// The window and graphics suites open their windows on SDL's x11 driver, the
// path of a desktop (GLX, X11 events), so they need an X server:
// scripts/test.sh runs them under Xvfb.

#include <gtest/gtest.h>

#include <cstdlib>

// Selects SDL's x11 driver; fails, with the reason, when no X server is named.
// Use as ASSERT_TRUE(useX11Video()) before the first window.
inline ::testing::AssertionResult useX11Video() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        return ::testing::AssertionFailure()
               << "DISPLAY is not set: these tests need an X server; run them through scripts/test.sh or xvfb-run";
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return ::testing::AssertionSuccess();
}
