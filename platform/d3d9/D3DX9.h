#pragma once
// The D3DX 9 helpers the renderer uses: texture creation, the orthographic
// matrix, and effects.
//
// An effect's text is GLSL 3.30 in sections. Text before the first marker is
// shared by every stage (uniform declarations, helpers). A line "#vertex"
// starts the vertex stage that all techniques share; a line "#technique NAME"
// starts the fragment stage of a one-pass technique. The layer adds the
// #version line. The vertex stage reads `d3d_Position` (x, y, z, rhw in
// back-buffer pixels), `d3d_Color` (the diffuse colour) and `d3d_TexCoord`,
// and maps a pre-transformed position to clip space with
// `d3d_pretransformed(d3d_Position)`. Every uniform declared in the text is a
// parameter, set by name or handle; a sampler2D parameter takes a texture,
// sampled with the device's sampler states of its unit (declaration order).
// Matrices are passed as Direct3D stores them, so `m * v` in GLSL is HLSL's
// `mul(v, m)`. A compile or link failure returns the compiler's messages in
// the error buffer, with line numbers of the effect text. Macros, include
// handlers and pools are not supported.

#include "platform/d3d9/D3D9.h"

typedef const char* D3DXHANDLE;

struct D3DXMATRIX : D3DMATRIX {
    float& operator()(UINT row, UINT column) { return m[row][column]; }
    float operator()(UINT row, UINT column) const { return m[row][column]; }
};

struct D3DXVECTOR4 {
    float x, y, z, w;
};

struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

struct ID3DXInclude;
struct ID3DXEffectPool;
typedef ID3DXInclude* LPD3DXINCLUDE;
typedef ID3DXEffectPool* LPD3DXEFFECTPOOL;

struct ID3DXBuffer : IUnknown {
    virtual LPVOID WINAPI GetBufferPointer() = 0;
    virtual DWORD WINAPI GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};

struct ID3DXEffect : IUnknown {
    virtual D3DXHANDLE WINAPI GetTechniqueByName(LPCSTR name) = 0;
    virtual D3DXHANDLE WINAPI GetParameterByName(D3DXHANDLE parent, LPCSTR name) = 0;
    virtual HRESULT WINAPI SetTechnique(D3DXHANDLE technique) = 0;
    virtual D3DXHANDLE WINAPI GetCurrentTechnique() = 0;
    virtual HRESULT WINAPI SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) = 0;
    virtual HRESULT WINAPI SetFloat(D3DXHANDLE parameter, FLOAT value) = 0;
    virtual HRESULT WINAPI SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) = 0;
    virtual HRESULT WINAPI SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT WINAPI SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT WINAPI SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT WINAPI Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT WINAPI BeginPass(UINT pass) = 0;
    virtual HRESULT WINAPI CommitChanges() = 0;
    virtual HRESULT WINAPI EndPass() = 0;
    virtual HRESULT WINAPI End() = 0;

protected:
    ~ID3DXEffect() = default;
};

typedef ID3DXBuffer* LPD3DXBUFFER;
typedef ID3DXEffect* LPD3DXEFFECT;

#define D3DX_DEFAULT ((UINT)-1)

HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                                 D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);
HRESULT WINAPI D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID sourceData, UINT sourceLength,
                                const D3DXMACRO* defines, LPD3DXINCLUDE include, DWORD flags,
                                LPD3DXEFFECTPOOL pool, ID3DXEffect** effect, ID3DXBuffer** compilationErrors);
HRESULT WINAPI D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer);
D3DXMATRIX* WINAPI D3DXMatrixOrthoLH(D3DXMATRIX* out, FLOAT width, FLOAT height, FLOAT zNear, FLOAT zFar);
