/*
 * Implements the D3DX helpers over the layer's Device: a reference-counted byte buffer, texture
 * creation with D3DX defaults filled in, effect compilation that returns the compiler's messages
 * in a buffer, and a left-handed orthographic matrix.
 */
#include "platform/d3d9/D3DX9.h"

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Effect.h"
#include "platform/d3d9/RefCounted.h"

#include <cstring>
#include <vector>

namespace vorel::d3d9 {
namespace {

class Buffer final : public RefCounted<ID3DXBuffer> {
public:
    // The bytes are followed by a zero that GetBufferSize does not count.
    explicit Buffer(DWORD bytes) : bytes_(bytes + 1, 0) {}

    LPVOID WINAPI GetBufferPointer() override { return bytes_.data(); }
    // Subtracting one hides the terminating zero, so a buffer asked for 5 bytes stores 6 and
    // reports 5.
    DWORD WINAPI GetBufferSize() override { return static_cast<DWORD>(bytes_.size() - 1); }

private:
    ~Buffer() override = default;
    std::vector<char> bytes_;
};

HRESULT makeTextBuffer(const std::string& text, ID3DXBuffer** buffer) {
    const HRESULT result = D3DXCreateBuffer(static_cast<DWORD>(text.size()), buffer);
    // The text is copied only when creation succeeded, and the zero after it stays in place.
    if (SUCCEEDED(result)) std::memcpy((*buffer)->GetBufferPointer(), text.data(), text.size());
    return result;
}

}  // namespace
}  // namespace vorel::d3d9

using namespace vorel::d3d9;

HRESULT WINAPI D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new Buffer(bytes);
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                                 D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    // A width or height of zero or D3DX_DEFAULT becomes 256 pixels. A default level count becomes
    // zero, which CreateTexture takes to mean the full chain.
    if (width == 0 || width == D3DX_DEFAULT) width = 256;
    if (height == 0 || height == D3DX_DEFAULT) height = 256;
    if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT WINAPI D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID sourceData, UINT sourceLength,
                                const D3DXMACRO* defines, LPD3DXINCLUDE, DWORD, LPD3DXEFFECTPOOL,
                                ID3DXEffect** effect, ID3DXBuffer** compilationErrors) {
    // The outputs are nulled first, so every failure after this point leaves them null.
    if (effect) *effect = nullptr;
    if (compilationErrors) *compilationErrors = nullptr;
    auto* owner = static_cast<Device*>(device);
    // Macros are refused, and compilation runs only on the device's thread.
    if (!owner || !sourceData || !effect || defines || !owner->onDeviceThread()) return D3DERR_INVALIDCALL;
    const std::string text(static_cast<const char*>(sourceData), sourceLength);
    std::string errors;
    Effect* compiled = Effect::compile(owner, text, errors);
    // Messages are returned whenever there are any, even when compilation succeeded; a failure to
    // make their buffer is ignored.
    if (!errors.empty() && compilationErrors) makeTextBuffer(errors, compilationErrors);
    if (!compiled) return E_FAIL;
    *effect = compiled;
    return D3D_OK;
}

D3DXMATRIX* WINAPI D3DXMatrixOrthoLH(D3DXMATRIX* out, FLOAT width, FLOAT height, FLOAT zNear, FLOAT zFar) {
    *out = {};
    out->m[0][0] = 2.0f / width;
    out->m[1][1] = 2.0f / height;
    out->m[2][2] = 1.0f / (zFar - zNear);
    out->m[3][2] = zNear / (zNear - zFar);
    out->m[3][3] = 1.0f;
    return out;
}
