#pragma once
// A managed 2D texture: 4-byte pixels in a CPU copy per mip level, uploaded to
// an OpenGL texture by the device's thread.

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/ManagedStore.h"
#include "platform/d3d9/RefCounted.h"

#include <epoxy/gl.h>

namespace vorel::d3d9 {

class Device;

class Texture final : public RefCounted<IDirect3DTexture9> {
public:
    static bool supports(D3DFORMAT format);

    Texture(Device* device, UINT width, UINT height, UINT levels, D3DFORMAT format);

    DWORD WINAPI GetLevelCount() override;
    HRESULT WINAPI GetLevelDesc(UINT level, D3DSURFACE_DESC* description) override;
    HRESULT WINAPI LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT WINAPI UnlockRect(UINT level) override;

    // Device thread: the OpenGL texture, created and brought up to date.
    GLuint prepare();

private:
    ~Texture() override;
    UINT levelWidth(UINT level) const;
    UINT levelHeight(UINT level) const;

    Device* const device_;
    const UINT width_;
    const UINT height_;
    const UINT levels_;
    const D3DFORMAT format_;
    ManagedStore store_;
    GLuint name_ = 0;
    size_t allocatedLevels_ = 0;  // levels 0 to this - 1 have OpenGL storage
};

}  // namespace vorel::d3d9
