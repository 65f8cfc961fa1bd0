#pragma once
// A managed vertex buffer: a CPU copy uploaded to an OpenGL buffer by the
// device's thread.

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/ManagedStore.h"
#include "platform/d3d9/RefCounted.h"

#include <epoxy/gl.h>

namespace vorel::d3d9 {

class Device;

class VertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(Device* device, UINT length);

    HRESULT WINAPI Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT WINAPI Unlock() override;

    // Device thread: the OpenGL buffer, created and brought up to date, bound
    // to GL_ARRAY_BUFFER.
    GLuint prepare();

private:
    ~VertexBuffer() override;

    Device* const device_;
    const UINT length_;
    ManagedStore store_;
    GLuint name_ = 0;
};

}  // namespace vorel::d3d9
