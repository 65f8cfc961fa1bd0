#pragma once
// The Direct3D 9 device over an OpenGL 3.3 core context on the window's SDL
// window. When the back buffer has the window's client size it draws straight
// into the window; otherwise into an off-screen back buffer that Present
// scales onto the window. It bounds the frames in flight.

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/FixedFunction.h"
#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/WindowCopy.h"
#include "platform/win32/SdlWindow.h"

#include <epoxy/gl.h>

#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vorel::d3d9 {

class Texture;
class VertexBuffer;

// What an effect pass draws with: its program and the textures of its units.
struct EffectPass {
    GLuint program = 0;
    std::vector<Texture*> textures;
};

class Device final : public RefCounted<IDirect3DDevice9> {
public:
    static constexpr DWORD stageCount = 8;
    static constexpr size_t maxFramesInFlight = 2;
    // The largest texture side the device reports and creates.
    static constexpr UINT maxTextureSize = 8192;

    static HRESULT create(IDirect3D9* direct3D, HWND window, D3DPRESENT_PARAMETERS* parameters, Device** device);

    HRESULT WINAPI TestCooperativeLevel() override;
    HRESULT WINAPI Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT WINAPI Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow,
                           const void* dirtyRegion) override;
    HRESULT WINAPI CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                 IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT WINAPI CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                      IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT WINAPI BeginScene() override;
    HRESULT WINAPI EndScene() override;
    HRESULT WINAPI Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                         DWORD stencil) override;
    HRESULT WINAPI SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT WINAPI SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT WINAPI SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT WINAPI SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT WINAPI SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT WINAPI DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT WINAPI SetFVF(DWORD fvf) override;
    HRESULT WINAPI SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;

    // Whether the calling thread owns the device's context.
    bool onDeviceThread() const { return std::this_thread::get_id() == thread_; }
    // Queues OpenGL objects for deletion by the device's thread at its next
    // BeginScene or Present, so that resources may die on any thread.
    void deleteTexture(GLuint name);
    void deleteBuffer(GLuint name);
    void deleteProgram(GLuint name);
    // Device thread: makes the program current.
    void useProgram(GLuint program);
    // Device thread: draws with an effect pass until it ends (null).
    void setEffectPass(const EffectPass* pass) { effectPass_ = pass; }

    // Device thread: the back buffer's pixels, top row first, as D3DCOLOR.
    std::vector<D3DCOLOR> readBackBuffer(UINT* width, UINT* height);

private:
    Device(IDirect3D9* direct3D, std::shared_ptr<HWND__> window, SDL_GLContext context);
    ~Device() override;

    HRESULT applyPresentation(D3DPRESENT_PARAMETERS* parameters);
    void deleteQueued();
    void applyRenderStates();
    void applySampler(DWORD unit);
    void bindTexture(DWORD unit, Texture* texture);
    void bindStream();
    void waitForFramesInFlight();
    // Binds the framebuffer the next frame draws into, for the client area's size.
    void chooseTarget(const SDL_Rect& client);
    // Whether a client area of the window is the full screen the desktop grants.
    bool fullScreenGranted(const SDL_Rect& client) const;

    IDirect3D9* const direct3D_;
    const std::shared_ptr<HWND__> window_;
    const SDL_GLContext context_;
    const std::thread::id thread_;
    D3DPRESENT_PARAMETERS parameters_{};
    // The last reset asked for a full screen that the desktop did not grant
    // (yet): the back buffer took the client size, and the device is lost
    // once the full screen comes (a window manager may grant it late, or take
    // it away for a moment), so that a reset gives it its own size.
    bool awaitingFullScreen_ = false;

    GLuint framebuffer_ = 0;
    // What frames draw into: the window's framebuffer (0) when the back buffer
    // has the client area's size and no picture size is set, else framebuffer_.
    GLuint target_ = 0;
    GLuint colorBuffer_ = 0;
    GLuint vertexArray_ = 0;
    GLuint backBufferBlock_ = 0;
    std::array<GLuint, stageCount> samplers_{};
    std::deque<GLsync> framesInFlight_;

    std::array<DWORD, 256> renderStates_{};
    std::array<std::array<DWORD, 14>, stageCount> samplerStates_{};
    std::array<bool, stageCount> samplerChanged_{};
    StageState stage0_;
    std::array<Texture*, stageCount> textures_{};
    VertexBuffer* stream_ = nullptr;
    UINT streamOffset_ = 0;
    UINT streamStride_ = 0;
    DWORD fvf_ = 0;
    const EffectPass* effectPass_ = nullptr;
    std::unique_ptr<FixedFunction> fixedFunction_ = std::make_unique<FixedFunction>();
    std::unique_ptr<WindowCopy> windowCopy_ = std::make_unique<WindowCopy>();
    GLuint currentProgram_ = 0;
    // Blend and cull states as last given to OpenGL, so unchanged ones are skipped.
    struct AppliedStates {
        DWORD blend, source, destination, operation, cull;
        bool operator==(const AppliedStates&) const = default;
    };
    std::optional<AppliedStates> applied_;

    std::mutex deletionMutex_;
    std::vector<GLuint> texturesToDelete_;
    std::vector<GLuint> buffersToDelete_;
    std::vector<GLuint> programsToDelete_;
};

}  // namespace vorel::d3d9
