#pragma once
// A named texture: one Direct3D texture and the size of the picture that lies
// at its top left. Every live texture is in textureList, so that the renderer
// can take the Direct3D textures away from all of them at shut-down.

#include "core/SpinLock.h"
#include "platform/d3d9/D3D9.h"
#include "render/ITexture.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <string>

namespace vorel {

class DesktopDX9Texture : public ITexture {
public:
    // No Direct3D texture yet; the count starts at 0 and the creator takes the
    // first reference.
    DesktopDX9Texture(const std::string& name, std::int32_t textureWidth, std::int32_t textureHeight,
                      std::int32_t imageWidth, std::int32_t imageHeight, bool hasAlpha);
    // Hands the Direct3D texture to the renderer's release list, so a texture
    // may die on any thread.
    ~DesktopDX9Texture() override;

    // Stores the new Direct3D texture (owned; may be null) and queues the old
    // one for release.
    void setD3DTexture(IDirect3DTexture9* texture);
    // Read without the lock: a replaced texture is released only at the end of
    // the frame.
    IDirect3DTexture9* getD3DTexture() const { return d3dTexture.load(std::memory_order_acquire); }

    // The archive entry for cached textures, the text of a text block, the
    // drawable's name for a video.
    const std::string name;
    // The allocated size in pixels.
    const std::int32_t textureWidth;
    const std::int32_t textureHeight;
    // The picture's size, never larger than the allocated one.
    const std::int32_t imageWidth;
    const std::int32_t imageHeight;
    // The frame blends textures with alpha.
    const bool hasAlpha;

private:
    std::atomic<IDirect3DTexture9*> d3dTexture{nullptr};
    // Guards the Direct3D texture.
    SpinLock lock;
    std::list<DesktopDX9Texture*>::iterator listEntry;
};

} // namespace vorel

// Every live texture, without references; guarded by textureListLock.
extern std::list<vorel::DesktopDX9Texture*> textureList;
extern SpinLock textureListLock;
