/*
 * Implements a software RGBA raster in which each shape becomes horizontal runs of pixel centres.
 * fillRect, fillEllipse, fillPolygon and verticalGradient pick the rows whose centre (row + 0.5)
 * lies inside the shape and give each row's x range to span. span passes the covered pixels to
 * blend, which clips to the canvas. Coverage is all or nothing per pixel, with no anti-aliasing.
 * fill and set write pixels directly without blending, and pixel and set do no bounds check.
 */
#include "tools/Canvas.h"

#include <algorithm>
#include <cmath>

namespace vorel {

Canvas::Canvas(int width, int height)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height * 4, 0)
{
}

Rgba Canvas::pixel(int x, int y) const
{
    // Pixels are stored row-major at 4 bytes each; the index is computed in size_t.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::set(int x, int y, Rgba colour)
{
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

bool Canvas::hasAlpha() const
{
    // Starts at byte 3, the first alpha byte, and steps one pixel at a time; an empty canvas
    // reports no alpha.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 255)
            return true;
    }
    return false;
}

void Canvas::blend(int x, int y, Rgba colour)
{
    // Skipping colours with alpha 0 also guarantees that alpha below is at least 1, so the
    // division never divides by zero.
    if (x < 0 || y < 0 || x >= width || y >= height || colour.a == 0)
        return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    const int sourceAlpha = colour.a;
    // Source-over without premultiplied alpha: the pixel keeps its alpha scaled by what the source
    // lets through. Alpha 128 over an opaque pixel gives destinationAlpha = 255*127/255 = 127 and
    // alpha = 255. Each channel is the alpha-weighted average, rounded by adding alpha/2 before
    // dividing.
    const int destinationAlpha = p[3] * (255 - sourceAlpha) / 255;
    const int alpha = sourceAlpha + destinationAlpha;
    const std::uint8_t source[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>((source[c] * sourceAlpha + p[c] * destinationAlpha + alpha / 2) / alpha);
    p[3] = static_cast<std::uint8_t>(alpha);
}

void Canvas::span(int y, float x0, float x1, Rgba colour)
{
    // Pixel x is covered when x + 0.5 lies in [x0, x1), which gives the ceilings. With x0 = 10 and
    // x1 = 12.5, first = ceil(9.5) = 10 and end = ceil(12) = 12, so pixels 10 and 11 are blended.
    // The range is clamped to the canvas.
    const int first = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
    const int end = std::min(width, static_cast<int>(std::ceil(x1 - 0.5f)));
    for (int x = first; x < end; ++x)
        blend(x, y, colour);
}

void Canvas::fill(Rgba colour)
{
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
}

void Canvas::fillRect(float x, float y, float w, float h, Rgba colour)
{
    // Rows use the same centre rule as span, so y = 238 with h = 236 covers rows 238 to 473.
    const int first = std::max(0, static_cast<int>(std::ceil(y - 0.5f)));
    const int end = std::min(height, static_cast<int>(std::ceil(y + h - 0.5f)));
    for (int row = first; row < end; ++row)
        span(row, x, x + w, colour);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgba colour)
{
    const int first = std::max(0, static_cast<int>(std::ceil(cy - ry - 0.5f)));
    const int end = std::min(height, static_cast<int>(std::ceil(cy + ry - 0.5f)));
    for (int row = first; row < end; ++row) {
        // dy is the row centre's offset from cy in radii; rows at or beyond one radius are
        // skipped, and half comes from the ellipse equation. A row centre half a radius away gives
        // dy = 0.5 and half = rx * 0.866.
        const float dy = (static_cast<float>(row) + 0.5f - cy) / ry;
        if (dy * dy >= 1.0f)
            continue;
        const float half = rx * std::sqrt(1.0f - dy * dy);
        span(row, cx - half, cx + half, colour);
    }
}

void Canvas::fillPolygon(const std::vector<Point>& points, Rgba colour)
{
    // Every canvas row is scanned; each edge that straddles the row centre yields one crossing x,
    // found by linear interpolation along the edge.
    for (int row = 0; row < height; ++row) {
        const float y = static_cast<float>(row) + 0.5f;
        std::vector<float> crossings;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            // This half-open test counts a vertex that lies exactly on the row centre for only one
            // of its two edges, and it excludes horizontal edges, so b.y - a.y is never zero here.
            if ((a.y <= y) != (b.y <= y))
                crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        // Sorted crossings pair up into inside runs under the even-odd rule; an odd last crossing
        // is ignored.
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            span(row, crossings[i], crossings[i + 1], colour);
    }
}

void Canvas::verticalGradient(float y0, float y1, Rgba top, Rgba bottom)
{
    const int first = std::max(0, static_cast<int>(std::ceil(y0 - 0.5f)));
    const int end = std::min(height, static_cast<int>(std::ceil(y1 - 0.5f)));
    for (int row = first; row < end; ++row) {
        // t is the row centre's fraction of the way from y0 to y1, and each row spans the full
        // canvas width.
        const float t = (static_cast<float>(row) + 0.5f - y0) / (y1 - y0);
        span(row, 0.0f, static_cast<float>(width), mix(top, bottom, t));
    }
}

Rgba mix(Rgba a, Rgba b, float t)
{
    // Interpolates each channel linearly and rounds to the nearest value.
    const auto lerp = [t](std::uint8_t u, std::uint8_t v) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(u) + (static_cast<float>(v) - u) * t));
    };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

} // namespace vorel
