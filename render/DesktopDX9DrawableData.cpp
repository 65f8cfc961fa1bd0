/*
 * Each instance records its place in drawableDataList when it is built and removes itself when
 * destroyed. Its vertex buffer is handed to the renderer's release queue when a renderer is set,
 * and released at once otherwise.
 */
#include "render/DesktopDX9DrawableData.h"

#include "render/DesktopDX9Renderer.h"

std::list<vorel::DesktopDX9DrawableData*> drawableDataList;

namespace vorel {

DesktopDX9DrawableData::DesktopDX9DrawableData(IDirect3DVertexBuffer9* vertexBuffer) : vertexBuffer(vertexBuffer)
{
    listEntry = drawableDataList.insert(drawableDataList.end(), this);
}

DesktopDX9DrawableData::~DesktopDX9DrawableData()
{
    if (vertexBuffer) {
        if (renderer)
            static_cast<DesktopDX9Renderer*>(renderer)->queueBufferRelease(vertexBuffer);
        else
            vertexBuffer->Release();
    }
    drawableDataList.erase(listEntry);
}

} // namespace vorel
