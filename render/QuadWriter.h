#pragma once
// Writes a drawable's quad into its vertex buffer, only when its values moved
// since the last write: a still scene costs no buffer writes.

#include "render/DesktopDX9DrawableData.h"

namespace vorel {

// One quad in back-buffer pixels; every vertex has the colour a in all four
// bytes, a premultiplied white.
struct Quad {
    int alpha;
    float left, top, width, height;
    float uMax, vMax;
};

// Writes the six vertices when force is set, the alpha byte differs or any
// value differs from the cached one by 0.0001 or more.
void writeQuad(DesktopDX9DrawableData& data, const Quad& quad, bool force);

} // namespace vorel
