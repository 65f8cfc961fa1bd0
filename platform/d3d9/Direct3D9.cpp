/*
 * Provides the Direct3D 9 entry point. Direct3DCreate9 returns a Direct3D9 object whose only real
 * work is reporting fixed capabilities and passing device creation to Device::create for the focus
 * window.
 */
#include "platform/d3d9/D3D9.h"

#include "platform/d3d9/Device.h"
#include "platform/d3d9/RefCounted.h"
#include "platform/win32/SdlWindow.h"

namespace vorel::d3d9 {
namespace {

class Direct3D9 final : public RefCounted<IDirect3D9> {
public:
    HRESULT WINAPI GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        // Only the default adapter with a HAL device type is supported; any other request fails.
        if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !caps) return D3DERR_INVALIDCALL;
        *caps = {};
        caps->DeviceType = type;
        caps->AdapterOrdinal = adapter;
        caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        caps->TextureCaps = 0;  // any texture size
        caps->MaxTextureWidth = caps->MaxTextureHeight = Device::maxTextureSize;
        caps->VertexShaderVersion = D3DVS_VERSION(3, 0);
        caps->PixelShaderVersion = D3DPS_VERSION(3, 0);
        return D3D_OK;
    }

    HRESULT WINAPI CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                                D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override {
        if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !parameters || !device) {
            return D3DERR_INVALIDCALL;
        }
        *device = nullptr;
        Device* created = nullptr;
        const HRESULT result = Device::create(this, focusWindow, parameters, &created);
        if (SUCCEEDED(result)) *device = created;
        return result;
    }

private:
    // A private destructor means the object can't be deleted directly or live on the stack; it
    // ends only through its base's reference counting.
    ~Direct3D9() override = default;
};

}  // namespace
}  // namespace vorel::d3d9

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
    // An SDK version mismatch returns null before the video subsystem is touched.
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    vorel::win32::ensureVideo();
    return new vorel::d3d9::Direct3D9();
}
