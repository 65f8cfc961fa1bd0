#include "platform/win32/SdlWindow.h"

#include <cmath>

namespace vorel::win32 {
namespace {

// Pixel position p of an axis of `from` pixels on one of `to` pixels:
// the pixel of the second that holds the centre of the first's.
int scaled(int p, int from, int to) {
    return static_cast<int>(std::floor((p + 0.5) * to / from));
}

// Pixel position p of an axis of `from` pixels on one of `to` pixels, counted
// from the pixel that holds the centre of the second's middle pixel, which so
// maps back onto that middle pixel exactly; a step of d pixels either way from
// it is d * to / from of the second's, rounded alike.
int scaledFromMiddle(int p, int from, int to) {
    const int middle = to / 2;
    const int anchor = scaled(middle, to, from);
    return middle + static_cast<int>(std::lround(static_cast<double>(p - anchor) * to / from));
}

}  // namespace

SDL_Rect letterbox(int width, int height, int areaWidth, int areaHeight) {
    if (width < 1 || height < 1) return {0, 0, areaWidth, areaHeight};
    // Compared in 64 bits: which side of the area the picture fills.
    if (static_cast<long long>(areaWidth) * height <= static_cast<long long>(areaHeight) * width) {
        const int fitted = static_cast<int>((static_cast<long long>(areaWidth) * height + width / 2) / width);
        return {0, (areaHeight - fitted) / 2, areaWidth, fitted};
    }
    const int fitted = static_cast<int>((static_cast<long long>(areaHeight) * width + height / 2) / height);
    return {(areaWidth - fitted) / 2, 0, fitted, areaHeight};
}

SDL_Rect pictureArea(const HWND__& window, const SDL_Rect& client) {
    if (window.pictureWidth < 1 || window.pictureHeight < 1) return {0, 0, client.w, client.h};
    return letterbox(window.pictureWidth, window.pictureHeight, client.w, client.h);
}

POINT toPicture(const HWND__& window, int x, int y) {
    if (window.pictureWidth < 1 || window.pictureHeight < 1) return {x, y};
    const SDL_Rect area = pictureArea(window, clientArea(window.sdl));
    if (area.w < 1 || area.h < 1) return {x, y};
    return {scaledFromMiddle(x - area.x, area.w, window.pictureWidth),
            scaledFromMiddle(y - area.y, area.h, window.pictureHeight)};
}

POINT fromPicture(const HWND__& window, POINT point) {
    if (window.pictureWidth < 1 || window.pictureHeight < 1) return point;
    const SDL_Rect area = pictureArea(window, clientArea(window.sdl));
    return {area.x + scaled(point.x, window.pictureWidth, area.w),
            area.y + scaled(point.y, window.pictureHeight, area.h)};
}

}  // namespace vorel::win32
