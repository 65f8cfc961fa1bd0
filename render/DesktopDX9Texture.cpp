/*
 * Keeps each texture on the global list from construction to destruction. Any Direct3D texture it
 * lets go of goes to the renderer's release queue, or is released at once when no renderer is set.
 */
#include "render/DesktopDX9Texture.h"

#include "render/DesktopDX9Renderer.h"

#include <mutex>

std::list<vorel::DesktopDX9Texture*> textureList;
SpinLock textureListLock;

namespace vorel {

namespace {

// Without a renderer no frame is left to release it, so it goes at once.
void handOver(IDirect3DTexture9* texture)
{
    if (!texture)
        return;
    if (renderer)
        static_cast<DesktopDX9Renderer*>(renderer)->queueTextureRelease(texture);
    else
        texture->Release();
}

} // namespace

DesktopDX9Texture::DesktopDX9Texture(const std::string& name, std::int32_t textureWidth,
                                     std::int32_t textureHeight, std::int32_t imageWidth, std::int32_t imageHeight,
                                     bool hasAlpha)
    : name(name), textureWidth(textureWidth), textureHeight(textureHeight), imageWidth(imageWidth),
      imageHeight(imageHeight), hasAlpha(hasAlpha)
{
    // The list is shared across threads. The stored iterator stays valid in a std::list, so the
    // destructor can erase this entry without searching.
    std::lock_guard guard(textureListLock);
    listEntry = textureList.insert(textureList.end(), this);
}

DesktopDX9Texture::~DesktopDX9Texture()
{
    {
        // Taken so that a concurrent setD3DTexture cannot store a texture after this exchange has
        // left the pointer null.
        std::lock_guard guard(lock);
        handOver(d3dTexture.exchange(nullptr));
    }
    std::lock_guard guard(textureListLock);
    textureList.erase(listEntry);
}

void DesktopDX9Texture::setD3DTexture(IDirect3DTexture9* texture)
{
    std::lock_guard guard(lock);
    // The exchange stores the new pointer and returns the old one in one step, so each stored
    // texture is handed over once.
    handOver(d3dTexture.exchange(texture, std::memory_order_acq_rel));
}

} // namespace vorel
