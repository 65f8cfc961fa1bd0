#pragma once
// The sample garden as the end-to-end tests see it on the screen: places of
// the virtual screen whose colour is known.

#include "tests/game/XDisplay.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace game_test {

struct Rgb {
    int r, g, b;
};

struct Landmark {
    const char* name;
    int x, y; // virtual-screen coordinates
    Rgb colour;
};

inline const Landmark landmarks[] = {
    {"sun", 180, 110, {255, 226, 120}},
    {"door", 900, 360, {128, 82, 44}},
    {"bush", 10, 700, {40, 96, 40}},
    {"grass", 1275, 715, {59, 119, 44}},
};

// Whether a captured pixel (0xRRGGBB) has about that colour.
inline bool near(std::uint32_t pixel, Rgb c)
{
    const int r = static_cast<int>(pixel >> 16 & 0xFF), g = static_cast<int>(pixel >> 8 & 0xFF),
              b = static_cast<int>(pixel & 0xFF);
    return std::abs(r - c.r) <= 6 && std::abs(g - c.g) <= 6 && std::abs(b - c.b) <= 6;
}

// The virtual point (x, y) in a window whose letterboxed viewport is given.
struct Viewport {
    int x, y, width, height;
    int windowX(int x) const { return this->x + x * width / 1280; }
    int windowY(int y) const { return this->y + y * height / 720; }
};

// What is wrong with the picture: a landmark out of place or a bar that is not
// black; empty when the whole frame shows in the viewport, centred.
inline std::string wrongInPicture(const XDisplay::Picture& picture, const Viewport& viewport)
{
    if (picture.width != viewport.x * 2 + viewport.width || picture.height != viewport.y * 2 + viewport.height)
        return "picture of " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
    const auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y) * picture.width + x]; };
    for (const Landmark& l : landmarks) {
        if (!near(at(viewport.windowX(l.x), viewport.windowY(l.y)), l.colour))
            return std::string(l.name) + " not in place";
    }
    // A scaled picture's edge blends into the bar beside it: bars are looked
    // at from one pixel off.
    const int middleX = picture.width / 2;
    for (int y : {0, viewport.y - 2, viewport.y + viewport.height + 1, picture.height - 1}) {
        if (y >= 0 && y < picture.height && (y < viewport.y || y >= viewport.y + viewport.height)
            && at(middleX, y) != 0)
            return "no black bar at row " + std::to_string(y);
    }
    const int middleY = picture.height / 2;
    for (int x : {0, viewport.x - 2, viewport.x + viewport.width + 1, picture.width - 1}) {
        if (x >= 0 && x < picture.width && (x < viewport.x || x >= viewport.x + viewport.width)
            && at(x, middleY) != 0)
            return "no black bar at column " + std::to_string(x);
    }
    return {};
}

} // namespace game_test
