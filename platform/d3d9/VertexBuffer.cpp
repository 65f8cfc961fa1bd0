/*
 * Keeps the vertex data as a single ManagedStore part of length_ bytes. Lock and Unlock reach it
 * from any thread. prepare, on the device's thread, creates and binds the GL buffer and sends the
 * whole contents again after any unlock.
 */
#include "platform/d3d9/VertexBuffer.h"

#include "platform/d3d9/Device.h"

namespace vorel::d3d9 {

VertexBuffer::VertexBuffer(Device* device, UINT length)
    : device_(device), length_(length), store_({length}) {
    device_->AddRef();
}

VertexBuffer::~VertexBuffer() {
    if (name_) device_->deleteBuffer(name_);
    device_->Release();
}

HRESULT WINAPI VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
    // A size of 0 means to the end. Checking the offset first keeps length_ - offset from
    // wrapping.
    if (!data || offset > length_ || (size != 0 && size > length_ - offset)) return D3DERR_INVALIDCALL;
    std::uint8_t* bytes = store_.lock(0);
    if (!bytes) return D3DERR_INVALIDCALL;
    *data = bytes + offset;
    return D3D_OK;
}

HRESULT WINAPI VertexBuffer::Unlock() {
    return store_.unlock(0) ? D3D_OK : D3DERR_INVALIDCALL;
}

GLuint VertexBuffer::prepare() {
    if (!name_) glGenBuffers(1, &name_);
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    store_.uploadChanges([&](size_t, const std::uint8_t* bytes) {
        glBufferData(GL_ARRAY_BUFFER, length_, bytes, GL_STATIC_DRAW);
    });
    return name_;
}

}  // namespace vorel::d3d9
