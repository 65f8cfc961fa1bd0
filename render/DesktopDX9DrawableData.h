#pragma once
// The renderer's quad for one drawable, text block or letterbox bar: a vertex
// buffer of six vertices and the values it was last written with, so that an
// unchanged quad is not written again. Every live instance is in
// drawableDataList (main thread only).

#include "platform/d3d9/D3D9.h"
#include "render/DrawableData.h"

#include <list>

namespace vorel {

class DesktopDX9DrawableData : public DrawableData {
public:
    // Takes the buffer's reference.
    explicit DesktopDX9DrawableData(IDirect3DVertexBuffer9* vertexBuffer);
    // Queues the buffer for release on the main thread.
    ~DesktopDX9DrawableData() override;

    IDirect3DVertexBuffer9* vertexBuffer;
    // -1: nothing written yet.
    int alpha = -1;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    float uMax = 0.0f, vMax = 0.0f;

private:
    std::list<DesktopDX9DrawableData*>::iterator listEntry;
};

} // namespace vorel

extern std::list<vorel::DesktopDX9DrawableData*> drawableDataList;
