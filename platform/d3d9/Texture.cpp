/*
 * Keeps each mip level as packed 4-byte pixels in one ManagedStore part per level, so LockRect and
 * UnlockRect work on the CPU copy from any thread. prepare, on the device's thread, creates the GL
 * texture on its first call and binds it. It then uploads the levels changed since the last call,
 * allocating a level's storage the first time it is sent. A device reference is held from
 * construction to destruction, when the texture name goes back to the device.
 */
#include "platform/d3d9/Texture.h"

#include "platform/d3d9/Device.h"

#include <algorithm>

namespace vorel::d3d9 {
namespace {

std::vector<size_t> levelSizes(UINT width, UINT height, UINT levels) {
    std::vector<size_t> sizes;
    for (UINT level = 0; level < levels; ++level) {
        // Each level halves both sides, never below 1. A 100x30 texture with 3 levels gives
        // 100x30, 50x15 and 25x7, which is 12000, 3000 and 700 bytes.
        sizes.push_back(size_t{std::max(1u, width >> level)} * std::max(1u, height >> level) * 4);
    }
    return sizes;
}

}  // namespace

bool Texture::supports(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8B8G8R8 ||
           format == D3DFMT_X8B8G8R8;
}

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, D3DFORMAT format)
    : device_(device), width_(width), height_(height), levels_(levels), format_(format),
      store_(levelSizes(width, height, levels)) {
    device_->AddRef();
}

Texture::~Texture() {
    if (name_) device_->deleteTexture(name_);
    device_->Release();
}

UINT Texture::levelWidth(UINT level) const {
    return std::max(1u, width_ >> level);
}

UINT Texture::levelHeight(UINT level) const {
    return std::max(1u, height_ >> level);
}

DWORD WINAPI Texture::GetLevelCount() {
    return levels_;
}

HRESULT WINAPI Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* description) {
    if (level >= levels_ || !description) return D3DERR_INVALIDCALL;
    *description = {format_, D3DRTYPE_TEXTURE, 0, D3DPOOL_MANAGED, D3DMULTISAMPLE_NONE, 0, levelWidth(level),
                    levelHeight(level)};
    return D3D_OK;
}

HRESULT WINAPI Texture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD) {
    if (level >= levels_ || !lockedRect) return D3DERR_INVALIDCALL;
    // Rows are packed without padding.
    const INT pitch = static_cast<INT>(levelWidth(level) * 4);
    // The rectangle is half-open and must be non-empty and inside the level. A null rect locks the
    // whole level.
    if (rect && (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(levelWidth(level)) ||
                 rect->bottom > static_cast<LONG>(levelHeight(level)) || rect->left >= rect->right ||
                 rect->top >= rect->bottom)) {
        return D3DERR_INVALIDCALL;
    }
    std::uint8_t* bits = store_.lock(level);
    if (!bits) return D3DERR_INVALIDCALL;
    // Moves to the rectangle's first pixel. At level 0 of a 100-wide texture, left 3 and top 2
    // give 2 * 400 + 3 * 4 = 812 bytes.
    if (rect) bits += static_cast<size_t>(rect->top) * pitch + static_cast<size_t>(rect->left) * 4;
    lockedRect->Pitch = pitch;
    lockedRect->pBits = bits;
    return D3D_OK;
}

HRESULT WINAPI Texture::UnlockRect(UINT level) {
    return store_.unlock(level) ? D3D_OK : D3DERR_INVALIDCALL;
}

GLuint Texture::prepare() {
    if (!name_) {
        glGenTextures(1, &name_);
        glBindTexture(GL_TEXTURE_2D, name_);
        // Limits sampling to the levels that exist, so a shorter mip chain still counts as
        // complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_ - 1));
        if (format_ == D3DFMT_X8R8G8B8 || format_ == D3DFMT_X8B8G8R8) {
            // X formats carry no alpha, so sampling reads alpha as 1 whatever the fourth byte
            // holds.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
    } else {
        glBindTexture(GL_TEXTURE_2D, name_);
    }
    // A8R8G8B8 and X8R8G8B8 lie in memory as B, G, R, A bytes, which GL_BGRA reads. The B8G8R8
    // formats are already in R, G, B, A order.
    const GLenum order = (format_ == D3DFMT_A8R8G8B8 || format_ == D3DFMT_X8R8G8B8) ? GL_BGRA : GL_RGBA;
    store_.uploadChanges([&](size_t level, const std::uint8_t* bytes) {
        const auto l = static_cast<UINT>(level);
        const auto w = static_cast<GLsizei>(levelWidth(l));
        const auto h = static_cast<GLsizei>(levelHeight(l));
        // A level that already has storage is overwritten in place. Otherwise glTexImage2D creates
        // it and allocatedLevels_ moves past it. This relies on uploadChanges visiting parts in
        // index order, with every part starting out changed.
        if (allocatedLevels_ > level) {
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, order, GL_UNSIGNED_BYTE, bytes);
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, w, h, 0, order, GL_UNSIGNED_BYTE, bytes);
            allocatedLevels_ = level + 1;
        }
    });
    return name_;
}

}  // namespace vorel::d3d9
