/*
 * Builds six pre-transformed vertices, two triangles per quad, and writes them into the drawable's
 * vertex buffer. The written values are kept in the drawable data, so an unchanged quad skips the
 * buffer lock.
 */
#include "render/QuadWriter.h"

#include <cmath>
#include <cstring>

namespace vorel {

namespace {

struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
// Four position floats, one colour and two texture coordinates: 16 + 4 + 8 = 28 bytes.
static_assert(sizeof(Vertex) == 28);

bool moved(float cached, float value)
{
    // Written as "not less than" so that a NaN counts as moved.
    return !(std::fabs(cached - value) < 0.0001f);
}

} // namespace

void writeQuad(DesktopDX9DrawableData& data, const Quad& quad, bool force)
{
    if (!force && data.alpha == quad.alpha && !moved(data.left, quad.left) && !moved(data.top, quad.top)
        && !moved(data.width, quad.width) && !moved(data.height, quad.height) && !moved(data.uMax, quad.uMax)
        && !moved(data.vMax, quad.vMax))
        return;
    const auto a = static_cast<D3DCOLOR>(quad.alpha & 0xFF);
    // For example, alpha 128 gives 0x80808080. Bits above the lowest byte are dropped, so 256
    // gives 0.
    const D3DCOLOR colour = a << 24 | a << 16 | a << 8 | a;
    const float right = quad.left + quad.width;
    const float bottom = quad.top + quad.height;
    // Triangles top-left, bottom-left, bottom-right and top-right, top-left, bottom-right. Texture
    // coordinates run from 0 to uMax and vMax, covering only the picture at the texture's top
    // left.
    const Vertex vertices[6] = {
        {quad.left, quad.top, 0.0f, 1.0f, colour, 0.0f, 0.0f},
        {quad.left, bottom, 0.0f, 1.0f, colour, 0.0f, quad.vMax},
        {right, bottom, 0.0f, 1.0f, colour, quad.uMax, quad.vMax},
        {right, quad.top, 0.0f, 1.0f, colour, quad.uMax, 0.0f},
        {quad.left, quad.top, 0.0f, 1.0f, colour, 0.0f, 0.0f},
        {right, bottom, 0.0f, 1.0f, colour, quad.uMax, quad.vMax},
    };
    void* bytes = nullptr;
    // On a failed lock the cache is left unchanged, so the next call tries the write again.
    if (FAILED(data.vertexBuffer->Lock(0, sizeof vertices, &bytes, 0)))
        return;
    std::memcpy(bytes, vertices, sizeof vertices);
    data.vertexBuffer->Unlock();
    data.alpha = quad.alpha;
    data.left = quad.left;
    data.top = quad.top;
    data.width = quad.width;
    data.height = quad.height;
    data.uMax = quad.uMax;
    data.vMax = quad.vMax;
}

} // namespace vorel
