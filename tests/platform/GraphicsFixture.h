/*
 * SetUp makes a 64x48 window, a Direct3D object and a multithreaded device on a 32x16 back buffer,
 * with fixed render and sampler states. Tests then build textures, set one texture stage and
 * blending, draw quads and read the back buffer. Each vertex buffer drawQuad makes stays in
 * buffers until TearDown. TearDown releases those buffers and clears the bindings before expecting
 * the device and Direct3D to reach a count of 0. The free functions after the class compare
 * channels with a tolerance.
 */
#pragma once
// A window with a Direct3D 9 device on a small windowed back buffer, and
// helpers to make textures, draw pre-transformed quads and read the pixels.

#include "VideoDriver.h"
#include "platform/d3d9/BackBuffer.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

// Fields follow quadFvf's order: a pre-transformed position in pixels with rhw, the diffuse
// colour, then one texture coordinate pair.
struct QuadVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD quadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class GraphicsFixture : public ::testing::Test {
protected:
    // The back buffer SetUp creates, half the window's 64x48 in each direction.
    static constexpr UINT width = 32;
    static constexpr UINT height = 16;

    // Parameters for the window's device: a back buffer of width x height (0:
    // the client size) in format, windowed or full screen.
    D3DPRESENT_PARAMETERS presentation(UINT backBufferWidth, UINT backBufferHeight, BOOL windowed,
                                       D3DFORMAT format = D3DFMT_UNKNOWN) const {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = backBufferWidth;
        parameters.BackBufferHeight = backBufferHeight;
        parameters.BackBufferFormat = format;
        parameters.BackBufferCount = 3;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = window;
        parameters.Windowed = windowed;
        return parameters;
    }

    void SetUp() override {
        ASSERT_TRUE(useX11Video());
        WNDCLASSEXA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "VorelGraphicsTest";
        RegisterClassExA(&windowClass);
        window = CreateWindowExA(0, "VorelGraphicsTest", "test", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3D, nullptr);
        D3DPRESENT_PARAMETERS parameters = presentation(width, height, TRUE, D3DFMT_X8R8G8B8);
        // Multithreaded, as textures are also created and released on other threads.
        ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &parameters,
                                         &device),
                  D3D_OK);
        // Culling off draws both triangles whatever their winding; lighting off keeps the diffuse
        // vertex colour as given.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        // Clamped addressing holds edge texels under linear filtering instead of mixing in the
        // opposite edge.
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        // Set once here, since drawQuad only binds a stream.
        device->SetFVF(quadFvf);
    }

    void TearDown() override {
        // Buffers go first and the bindings are cleared, and then the device's Release is expected
        // to return 0, so any reference a test leaves behind fails it.
        for (IDirect3DVertexBuffer9* buffer : buffers) buffer->Release();
        if (device) {
            device->SetTexture(0, nullptr);
            device->SetStreamSource(0, nullptr, 0, 0);
            EXPECT_EQ(device->Release(), 0u);
        }
        if (direct3D) {
            EXPECT_EQ(direct3D->Release(), 0u);
        }
        DestroyWindow(window);
    }

    // A texture whose rows hold the given pixels (4 bytes each, D3DCOLOR order).
    IDirect3DTexture9* makeTexture(UINT w, UINT h, D3DFORMAT format, const std::vector<DWORD>& pixels) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3DXCreateTexture(device, w, h, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
        fill(texture, w, h, pixels);
        return texture;
    }

    // One pixel fills every texel; otherwise pixels holds w × h values row by row. So {0x80800000}
    // paints a whole 2x2 texture that colour. Rows advance by locked.Pitch, which can exceed w ×
    // 4.
    static void fill(IDirect3DTexture9* texture, UINT w, UINT h, const std::vector<DWORD>& pixels) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < w; ++x) row[x] = pixels[pixels.size() == 1 ? 0 : y * w + x];
        }
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    }

    // Six vertices of two triangles, in the renderer's order.
    void drawQuad(float left, float top, float w, float h, D3DCOLOR color, float uMax = 1.0f, float vMax = 1.0f) {
        // A fresh buffer each call, held in buffers until TearDown so it outlives the draw.
        IDirect3DVertexBuffer9* buffer = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(QuadVertex), 0, quadFvf, D3DPOOL_MANAGED, &buffer, nullptr),
                  D3D_OK);
        buffers.push_back(buffer);
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 6 * sizeof(QuadVertex), &data, 0), D3D_OK);
        // The two triangles are (top left, bottom left, bottom right) and (top right, top left,
        // bottom right). Edges half a pixel before pixel boundaries cover whole pixels: left 2.5,
        // top 1.5 with 3 × 2 covers x 3 to 5 and y 2 to 3.
        const QuadVertex vertices[6] = {
            {left, top, 0, 1, color, 0, 0},
            {left, top + h, 0, 1, color, 0, vMax},
            {left + w, top + h, 0, 1, color, uMax, vMax},
            {left + w, top, 0, 1, color, uMax, 0},
            {left, top, 0, 1, color, 0, 0},
            {left + w, top + h, 0, 1, color, uMax, vMax},
        };
        std::memcpy(data, vertices, sizeof vertices);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(QuadVertex)), D3D_OK);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    }

    // Premultiplied blending gives source + destination × (1 − source alpha). For red 128 at alpha
    // 128 over blue, blue keeps 255 × 127/255 = 127, giving (128, 0, 127). The factors are set
    // even when blending is off.
    void setBlending(bool on) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, on);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    // Argument 1 is the texture and argument 2 the diffuse, for both colour and alpha. So MODULATE
    // multiplies them and SELECTARG1 takes the texture alone.
    void setStage(DWORD colorOp, DWORD alphaOp) {
        device->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }

    vorel::d3d9::BackBufferPixels pixels() { return vorel::d3d9::readBackBuffer(device); }

    HWND window = nullptr;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::vector<IDirect3DVertexBuffer9*> buffers;
};

// Channels of a D3DCOLOR, for readable comparisons.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Alpha is dropped: 0xFF20C040 gives (0x20, 0xC0, 0x40).
inline Rgb rgb(D3DCOLOR c) {
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
// Each channel may differ by at most tolerance; 0 asks for equality.
inline bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Every pixel of the back buffer inside [x0, x1) x [y0, y1) has one colour.
inline void expectArea(const vorel::d3d9::BackBufferPixels& p, UINT x0, UINT y0, UINT x1, UINT y1, Rgb expected,
                int tolerance = 0) {
    for (UINT y = y0; y < y1; ++y) {
        for (UINT x = x0; x < x1; ++x) {
            // A failed assertion leaves expectArea at the first wrong pixel, so there is one
            // report per area, while the calling test goes on.
            ASSERT_TRUE(near(rgb(p.at(x, y)), expected, tolerance))
                << "pixel " << x << "," << y << " is " << rgb(p.at(x, y)) << ", expected " << expected;
        }
    }
}
