#pragma once
// An RGBA picture that the asset generator draws with a few filled shapes:
// rectangles, ellipses, polygons and gradients, blended source-over.

#include <cstdint>
#include <vector>

namespace vorel {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Point {
    float x = 0.0f, y = 0.0f;
};

class Canvas {
public:
    // A fully transparent picture.
    Canvas(int width, int height);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Rows top to bottom, four bytes R, G, B, A per pixel.
    const std::vector<std::uint8_t>& getPixels() const { return pixels; }
    Rgba pixel(int x, int y) const;
    // Whether any pixel is less than fully opaque.
    bool hasAlpha() const;

    // Replaces the pixel at (x, y), which must lie inside.
    void set(int x, int y, Rgba colour);
    void fill(Rgba colour);
    void fillRect(float x, float y, float w, float h, Rgba colour);
    void fillEllipse(float cx, float cy, float rx, float ry, Rgba colour);
    // Even-odd fill of the polygon through the points.
    void fillPolygon(const std::vector<Point>& points, Rgba colour);
    // Fills rows y0 up to y1 with colours blended from top to bottom.
    void verticalGradient(float y0, float y1, Rgba top, Rgba bottom);

private:
    // Blends the colour over the pixel at (x, y); pixels outside are skipped.
    void blend(int x, int y, Rgba colour);
    // Blends the colour over the pixels of row y whose centres lie in [x0, x1).
    void span(int y, float x0, float x1, Rgba colour);

    int width;
    int height;
    std::vector<std::uint8_t> pixels;
};

// The colour between a (t = 0) and b (t = 1).
Rgba mix(Rgba a, Rgba b, float t);

} // namespace vorel
