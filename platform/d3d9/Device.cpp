/*
 * Implements the Direct3D 9 device over the OpenGL 3.3 context of an SDL window. The Direct3D
 * state calls only record values: render states, sampler states, stage-0 operations, bound
 * textures and the stream. DrawPrimitive turns them into GL state, resending blend, cull and
 * sampler settings only when they changed, and draws with the active effect pass's program or a
 * fixed-function program chosen for stage 0. Drawing goes to an off-screen colour buffer unless
 * the back buffer matches the window's client size. Present copies that buffer to the window,
 * swaps, and bounds the frames queued on the GPU with fences. GL objects released on other threads
 * are queued under a mutex and deleted on the device thread at BeginScene, Present and
 * destruction.
 */
#include "platform/d3d9/Device.h"

#include "platform/d3d9/GlProgram.h"
#include "platform/d3d9/Texture.h"
#include "platform/d3d9/VertexBuffer.h"

#include <algorithm>
#include <array>

namespace vorel::d3d9 {
namespace {

// Blend factors that have no counterpart here become GL_ONE.
GLenum blendFactor(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// Any other operation, D3DBLENDOP_ADD included, adds.
GLenum blendEquation(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Wrap and any unknown mode repeat. D3DTADDRESS_BORDER uses the border colour that applySampler
// sets.
GLint addressMode(DWORD address) {
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// Combines the texel filter with the mip filter. Linear or anisotropic minification with
// D3DTEXF_POINT mip filtering gives GL_LINEAR_MIPMAP_NEAREST, and D3DTEXF_NONE gives no mipmapping
// at all.
GLint minificationFilter(DWORD filter, DWORD mipFilter) {
    const bool linear = filter >= D3DTEXF_LINEAR;
    switch (mipFilter) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// The colour as red, green, blue and alpha from 0 to 1.
std::array<GLfloat, 4> colorComponents(D3DCOLOR color) {
    // D3DCOLOR packs alpha, red, green and blue from the top byte down, so 0x80FF0000 gives red 1,
    // green 0, blue 0 and alpha 128/255, about 0.5.
    return {static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
            static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f};
}

}  // namespace

HRESULT Device::create(IDirect3D9* direct3D, HWND handle, D3DPRESENT_PARAMETERS* parameters, Device** device) {
    // The device window named in the parameters takes precedence over the focus window; a window
    // that cannot be found makes the call invalid.
    std::shared_ptr<HWND__> window = win32::findWindow(parameters->hDeviceWindow ? parameters->hDeviceWindow : handle);
    if (!window) return D3DERR_INVALIDCALL;
    SDL_GLContext context = nullptr;
    // Context creation runs through win32::whileWindowStays, and when that returns false no device
    // is made.
    if (!win32::whileWindowStays(window->sdl, [&] { context = SDL_GL_CreateContext(window->sdl); }))
        return D3DERR_INVALIDCALL;
    if (!context) {
        SDL_Log("OpenGL context could not be created: %s", SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    // The new device holds one reference, so a failed presentation setup is undone by Release,
    // which deletes it.
    auto* created = new Device(direct3D, std::move(window), context);
    const HRESULT result = created->applyPresentation(parameters);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *device = created;
    return D3D_OK;
}

Device::Device(IDirect3D9* direct3D, std::shared_ptr<HWND__> window, SDL_GLContext context)
    : direct3D_(direct3D), window_(std::move(window)), context_(context), thread_(std::this_thread::get_id()) {
    direct3D_->AddRef();
    // These starting values follow Direct3D 9's defaults: depth on, source blend one, destination
    // blend zero, counter-clockwise culling and a white texture factor.
    renderStates_[D3DRS_ZENABLE] = TRUE;
    renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
    renderStates_[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    renderStates_[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    renderStates_[D3DRS_LIGHTING] = TRUE;
    for (auto& sampler : samplerStates_) {
        sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    }
    // Every unit is marked as changed, so the first bind of each unit pushes all of its sampler
    // states to GL.
    samplerChanged_.fill(true);

    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &colorBuffer_);
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &backBufferBlock_);
    // The block stays bound at backBufferBinding, and applyPresentation fills it with the back
    // buffer's width and height.
    glBindBufferBase(GL_UNIFORM_BUFFER, backBufferBinding, backBufferBlock_);
    glGenSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
    glBindVertexArray(vertexArray_);
    // With clockwise triangles as front faces, applyRenderStates maps D3DCULL_CCW to culling GL
    // back faces and D3DCULL_CW to culling front faces.
    glFrontFace(GL_CW);
}

Device::~Device() {
    // Bound textures and the stream are released on any thread. The GL objects themselves are
    // deleted only when destruction runs on the device thread, after the context has been made
    // current.
    for (Texture*& texture : textures_) assignCounted(texture, static_cast<Texture*>(nullptr));
    assignCounted(stream_, static_cast<VertexBuffer*>(nullptr));
    if (onDeviceThread()) {
        SDL_GL_MakeCurrent(window_->sdl, context_);
        fixedFunction_.reset();
        windowCopy_.reset();
        deleteQueued();
        for (GLsync fence : framesInFlight_) glDeleteSync(fence);
        glDeleteSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteBuffers(1, &backBufferBlock_);
        glDeleteTextures(1, &colorBuffer_);
        glDeleteFramebuffers(1, &framebuffer_);
    }
    // The context is deleted either way, and the reference on the Direct3D object taken at
    // construction is released last.
    SDL_GL_DeleteContext(context_);
    direct3D_->Release();
}

HRESULT Device::applyPresentation(D3DPRESENT_PARAMETERS* parameters) {
    SDL_Window* window = window_->sdl;
    const bool fullScreen = !parameters->Windowed;
    // A full screen cannot be entered while the window is minimised, so the call reports a lost
    // device and changes nothing.
    if (fullScreen && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) return D3DERR_DEVICELOST;
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (fullScreen) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
    // A full screen that the desktop does not grant (no window manager) leaves
    // the window as it was: the back buffer then takes its client size, as a
    // windowed one does, so the whole picture shows in it.
    const SDL_Rect client = win32::clientArea(window);
    // Full screen counts as granted only when the client area already has the desktop mode's size.
    const bool granted = fullScreen && fullScreenGranted(client);
    awaitingFullScreen_ = fullScreen && !granted;
    if (fullScreen && !granted) {
        win32::askForFullScreen(window);
        // Zeroing the sizes makes the block below size the back buffer to the client area, just as
        // a windowed back buffer of size zero is sized.
        parameters->BackBufferWidth = parameters->BackBufferHeight = 0;
    }
    if (parameters->BackBufferWidth == 0 || parameters->BackBufferHeight == 0) {
        // Each size is at least 1, so a 0 by 0 client area still gives a 1 by 1 back buffer.
        parameters->BackBufferWidth = static_cast<UINT>(std::max(client.w, 1));
        parameters->BackBufferHeight = static_cast<UINT>(std::max(client.h, 1));
    }
    // A granted full screen of another size than the back buffer shows it at
    // its own aspect, and the window's client coordinates are its pixels, as
    // after a display mode change.
    const bool scaled = granted && (static_cast<int>(parameters->BackBufferWidth) != client.w ||
                                    static_cast<int>(parameters->BackBufferHeight) != client.h);
    // A nonzero picture size marks scaling, and chooseTarget then sends drawing off screen.
    // Example: a 1280 by 720 back buffer on a granted 1920 by 1080 client is scaled, so the
    // picture size is 1280 by 720.
    window_->pictureWidth = scaled ? static_cast<int>(parameters->BackBufferWidth) : 0;
    window_->pictureHeight = scaled ? static_cast<int>(parameters->BackBufferHeight) : 0;
    if (parameters->BackBufferFormat == D3DFMT_UNKNOWN) parameters->BackBufferFormat = D3DFMT_X8R8G8B8;
    if (parameters->BackBufferCount == 0) parameters->BackBufferCount = 1;
    if (!parameters->hDeviceWindow) parameters->hDeviceWindow = window_.get();
    // Vertical sync where the driver offers it; Present bounds the queue either way.
    SDL_GL_SetSwapInterval(parameters->PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);

    glBindTexture(GL_TEXTURE_2D, colorBuffer_);
    // The off-screen colour buffer is reallocated at the new size on every call.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(parameters->BackBufferWidth),
                 static_cast<GLsizei>(parameters->BackBufferHeight), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorBuffer_, 0);
    // An incomplete framebuffer is reported as out of video memory, and parameters_ keeps its
    // earlier value.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return D3DERR_OUTOFVIDEOMEMORY;
    glViewport(0, 0, static_cast<GLsizei>(parameters->BackBufferWidth),
               static_cast<GLsizei>(parameters->BackBufferHeight));
    const GLfloat size[4] = {static_cast<GLfloat>(parameters->BackBufferWidth),
                             static_cast<GLfloat>(parameters->BackBufferHeight), 0.0f, 0.0f};
    glBindBuffer(GL_UNIFORM_BUFFER, backBufferBlock_);
    // The block holds the width, the height and two zero pads, 16 bytes in all, for shaders that
    // read it at backBufferBinding.
    glBufferData(GL_UNIFORM_BUFFER, sizeof size, size, GL_STATIC_DRAW);
    // The parameters are stored only after success, and chooseTarget reads the new sizes from
    // here.
    parameters_ = *parameters;
    chooseTarget(client);
    return D3D_OK;
}

bool Device::fullScreenGranted(const SDL_Rect& client) const {
    SDL_DisplayMode desktop{};
    // A failed display query counts as not granted.
    return SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_->sdl), &desktop) == 0 &&
           client.w == desktop.w && client.h == desktop.h;
}

void Device::chooseTarget(const SDL_Rect& client) {
    // Drawing goes straight to the window's default framebuffer (0) only when nothing is scaled
    // and the client area has exactly the back buffer's size. Example: a 1280 by 720 back buffer
    // in a window resized to 1300 by 720 is drawn off screen.
    const bool direct = window_->pictureWidth == 0 && static_cast<UINT>(client.w) == parameters_.BackBufferWidth &&
                        static_cast<UINT>(client.h) == parameters_.BackBufferHeight;
    target_ = direct ? 0 : framebuffer_;
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
}

HRESULT WINAPI Device::TestCooperativeLevel() {
    // A minimised full-screen device is lost, and Present turns any failure here into
    // D3DERR_DEVICELOST.
    if (!parameters_.Windowed && (SDL_GetWindowFlags(window_->sdl) & SDL_WINDOW_MINIMIZED)) return D3DERR_DEVICELOST;
    // A full screen that was asked for and has now arrived returns D3DERR_DEVICENOTRESET, so that
    // a Reset lets applyPresentation size the back buffer to it.
    if (awaitingFullScreen_ && (SDL_GetWindowFlags(window_->sdl) & SDL_WINDOW_FULLSCREEN)) {
        const SDL_Rect client = win32::clientArea(window_->sdl);
        // A window found gone has only SDL's figures: the full screen it asked for.
        if (!win32::windowKnownGone(window_->sdl) && fullScreenGranted(client)) return D3DERR_DEVICENOTRESET;
    }
    return D3D_OK;
}

HRESULT WINAPI Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
    if (!parameters || !onDeviceThread()) return D3DERR_INVALIDCALL;
    return applyPresentation(parameters);
}

HRESULT WINAPI Device::Present(const RECT*, const RECT*, HWND, const void*) {
    if (!onDeviceThread()) return D3DERR_INVALIDCALL;
    if (FAILED(TestCooperativeLevel())) return D3DERR_DEVICELOST;
    deleteQueued();
    const auto sourceWidth = static_cast<GLint>(parameters_.BackBufferWidth);
    const auto sourceHeight = static_cast<GLint>(parameters_.BackBufferHeight);
    const SDL_Rect client = win32::clientArea(window_->sdl);
    // Mesa's software rasteriser can wait for ever in a swap to a window that
    // is gone; the game closes it meanwhile.
    if (win32::windowKnownGone(window_->sdl)) return D3D_OK;
    if (target_ != 0) {
        // The copy to the window changes the program, GL state and viewport, so the cached program
        // and applied states are forgotten and the back-buffer viewport is restored.
        windowCopy_->draw(colorBuffer_, sourceWidth, sourceHeight, win32::pictureArea(*window_, client), client.w,
                          client.h);
        currentProgram_ = 0;
        applied_.reset();
        glViewport(0, 0, sourceWidth, sourceHeight);
    }
    SDL_GL_SwapWindow(window_->sdl);
    // A window resized since the last reset is drawn off screen and scaled
    // until the next reset gives the back buffer its size.
    chooseTarget(client);
    // Each frame leaves a fence, and when more than maxFramesInFlight are pending, the oldest ones
    // are waited on.
    framesInFlight_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    waitForFramesInFlight();
    return D3D_OK;
}

void Device::waitForFramesInFlight() {
    while (framesInFlight_.size() > maxFramesInFlight) {
        GLsync oldest = framesInFlight_.front();
        framesInFlight_.pop_front();
        // Each wait gives up after one second (10^9 nanoseconds), and the fence is deleted either
        // way.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64{1000000000});
        glDeleteSync(oldest);
    }
}

HRESULT WINAPI Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format, D3DPOOL,
                                     IDirect3DTexture9** texture, HANDLE*) {
    // Zero or oversized dimensions, and formats that Texture does not support, are refused before
    // anything is allocated.
    if (!texture || width == 0 || height == 0 || width > maxTextureSize || height > maxTextureSize ||
        !Texture::supports(format)) {
        return D3DERR_INVALIDCALL;
    }
    // fullChain counts the levels down to 1 pixel. For 300 by 200, 300 shifts to 150, 75, 37, 18,
    // 9, 4, 2, 1 and then 0, giving 9 levels. A request for more levels is capped at that, and a
    // request of 0 means all of them.
    UINT fullChain = 1;
    while ((std::max(width, height) >> fullChain) > 0) ++fullChain;
    *texture = new Texture(this, width, height, levels == 0 ? fullChain : std::min(levels, fullChain), format);
    return D3D_OK;
}

HRESULT WINAPI Device::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9** buffer,
                                          HANDLE*) {
    if (!buffer || length == 0) return D3DERR_INVALIDCALL;
    *buffer = new VertexBuffer(this, length);
    return D3D_OK;
}

HRESULT WINAPI Device::BeginScene() {
    if (!onDeviceThread()) return D3DERR_INVALIDCALL;
    // Queued deletions run at the start of a scene as well as at Present.
    deleteQueued();
    return D3D_OK;
}

HRESULT WINAPI Device::EndScene() {
    return onDeviceThread() ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT WINAPI Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float, DWORD) {
    if (!onDeviceThread()) return D3DERR_INVALIDCALL;
    // Only a colour target exists, so a clear without D3DCLEAR_TARGET does nothing, and the depth
    // and stencil values are ignored.
    if (!(flags & D3DCLEAR_TARGET)) return D3D_OK;
    const std::array<GLfloat, 4> clear = colorComponents(color);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    // A call with no rectangles clears the whole target.
    if (count == 0 || !rects) {
        glClear(GL_COLOR_BUFFER_BIT);
        return D3D_OK;
    }
    glEnable(GL_SCISSOR_TEST);
    const auto height = static_cast<LONG>(parameters_.BackBufferHeight);
    for (DWORD i = 0; i < count; ++i) {
        const D3DRECT& r = rects[i];
        // Direct3D rectangles count y down from the top, while GL scissors count up from the
        // bottom. With a 720-pixel back buffer, y1 10 and y2 110 give a scissor at y 610 with
        // height 100. Inverted rectangles clear nothing.
        glScissor(r.x1, height - r.y2, std::max(0, r.x2 - r.x1), std::max(0, r.y2 - r.y1));
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    return D3D_OK;
}

HRESULT WINAPI Device::SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX* matrix) {
    // Vertices are pre-transformed: transforms take no part in where they land.
    return matrix ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT WINAPI Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // A state index past the end of the array is refused instead of being stored.
    if (static_cast<size_t>(state) >= renderStates_.size()) return D3DERR_INVALIDCALL;
    renderStates_[state] = value;
    return D3D_OK;
}

HRESULT WINAPI Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= stageCount) return D3DERR_INVALIDCALL;
    // assignCounted takes a reference on the new texture and releases the old one; the cast treats
    // every base texture passed in as this layer's Texture.
    assignCounted(textures_[stage], static_cast<Texture*>(texture));
    return D3D_OK;
}

HRESULT WINAPI Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= stageCount) return D3DERR_INVALIDCALL;
    if (stage != 0) return D3D_OK;  // only the first stage takes part in drawing
    switch (type) {
    case D3DTSS_COLOROP: stage0_.colorOp = value; break;
    case D3DTSS_COLORARG1: stage0_.colorArg1 = value; break;
    case D3DTSS_COLORARG2: stage0_.colorArg2 = value; break;
    case D3DTSS_ALPHAOP: stage0_.alphaOp = value; break;
    case D3DTSS_ALPHAARG1: stage0_.alphaArg1 = value; break;
    case D3DTSS_ALPHAARG2: stage0_.alphaArg2 = value; break;
    default: break;
    }
    return D3D_OK;
}

HRESULT WINAPI Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // Indices are checked against the first sampler's array, and every sampler's array has the
    // same size.
    if (sampler >= stageCount || static_cast<size_t>(type) >= samplerStates_[0].size()) return D3DERR_INVALIDCALL;
    // Only a real change marks the unit, so repeating an identical call costs no GL work at the
    // next draw.
    if (samplerStates_[sampler][type] != value) {
        samplerStates_[sampler][type] = value;
        samplerChanged_[sampler] = true;
    }
    return D3D_OK;
}

HRESULT WINAPI Device::SetFVF(DWORD fvf) {
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT WINAPI Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    // Only stream 0 exists.
    if (stream != 0) return D3DERR_INVALIDCALL;
    assignCounted(stream_, static_cast<VertexBuffer*>(buffer));
    streamOffset_ = offset;
    streamStride_ = stride;
    return D3D_OK;
}

HRESULT WINAPI Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    // Only pre-transformed vertices with a bound stream and a nonzero stride can be drawn.
    if (!onDeviceThread() || !(fvf_ & D3DFVF_XYZRHW) || !stream_ || streamStride_ == 0) return D3DERR_INVALIDCALL;
    GLenum mode;
    GLsizei vertices;
    switch (type) {
    // Vertex counts come from primitive counts. For example, 10 triangles need 30 vertices as a
    // list but 12 as a strip or fan, and 5 lines need 10 as a list or 6 as a strip.
    case D3DPT_TRIANGLELIST: mode = GL_TRIANGLES; vertices = static_cast<GLsizei>(primitiveCount * 3); break;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP; vertices = static_cast<GLsizei>(primitiveCount + 2); break;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN; vertices = static_cast<GLsizei>(primitiveCount + 2); break;
    case D3DPT_LINELIST: mode = GL_LINES; vertices = static_cast<GLsizei>(primitiveCount * 2); break;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP; vertices = static_cast<GLsizei>(primitiveCount + 1); break;
    case D3DPT_POINTLIST: mode = GL_POINTS; vertices = static_cast<GLsizei>(primitiveCount); break;
    default: return D3DERR_INVALIDCALL;
    }
    applyRenderStates();
    // When effectPass_ is set, the pass supplies its program and a texture for each unit.
    // Otherwise the fixed-function program is chosen from stage 0's operations and from whether a
    // texture is bound.
    if (effectPass_) {
        for (size_t unit = 0; unit < effectPass_->textures.size(); ++unit) {
            bindTexture(static_cast<DWORD>(unit), effectPass_->textures[unit]);
        }
        useProgram(effectPass_->program);
    } else {
        FixedFunctionProgram& program = fixedFunction_->program(stage0_, textures_[0] != nullptr);
        bindTexture(0, textures_[0]);
        useProgram(program.program);
        const DWORD factor = renderStates_[D3DRS_TEXTUREFACTOR];
        // The texture-factor uniform is uploaded only when it differs from the value last sent to
        // this program.
        if (program.textureFactorSet != factor) {
            program.textureFactorSet = factor;
            glUniform4fv(program.textureFactor, 1, colorComponents(factor).data());
        }
    }
    bindStream();
    glDrawArrays(mode, static_cast<GLint>(startVertex), vertices);
    return D3D_OK;
}

void Device::applyRenderStates() {
    const AppliedStates wanted{renderStates_[D3DRS_ALPHABLENDENABLE], renderStates_[D3DRS_SRCBLEND],
                               renderStates_[D3DRS_DESTBLEND], renderStates_[D3DRS_BLENDOP],
                               renderStates_[D3DRS_CULLMODE]};
    // The five states are compared as a whole, so unchanged states cost no GL calls.
    if (applied_ == wanted) return;
    applied_ = wanted;
    if (wanted.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(blendFactor(wanted.source), blendFactor(wanted.destination));
        glBlendEquation(blendEquation(wanted.operation));
    } else {
        glDisable(GL_BLEND);
    }
    switch (wanted.cull) {
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case D3DCULL_CCW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    default: glDisable(GL_CULL_FACE); break;
    }
}

void Device::applySampler(DWORD unit) {
    // Sampler parameters are resent only after SetSamplerState has changed them.
    if (!samplerChanged_[unit]) return;
    samplerChanged_[unit] = false;
    const auto& s = samplerStates_[unit];
    const GLuint sampler = samplers_[unit];
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, addressMode(s[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, addressMode(s[D3DSAMP_ADDRESSV]));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minificationFilter(s[D3DSAMP_MINFILTER], s[D3DSAMP_MIPFILTER]));
    // The border colour is unpacked from ARGB in the same way as clear colours.
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, colorComponents(s[D3DSAMP_BORDERCOLOR]).data());
}

void Device::bindTexture(DWORD unit, Texture* texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    if (texture) {
        // The texture's prepare runs with this unit active, and a null texture unbinds the unit.
        texture->prepare();
    } else {
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    applySampler(unit);
    // A bound sampler object's parameters override any that were set on the texture itself.
    glBindSampler(unit, samplers_[unit]);
}

void Device::bindStream() {
    // Attributes follow the FVF layout: 16 bytes of x, y, z and rhw, then a 4-byte diffuse colour
    // if present, then two floats of texture coordinates. With XYZRHW, DIFFUSE and TEX1 at offset
    // 0, the colour starts at byte 16 and the coordinates at byte 20.
    stream_->prepare();
    GLsizei stride = static_cast<GLsizei>(streamStride_);
    size_t offset = streamOffset_;
    auto pointer = [&](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(PositionAttribute);
    glVertexAttribPointer(PositionAttribute, 4, GL_FLOAT, GL_FALSE, stride, pointer(offset));
    offset += 16;
    if (fvf_ & D3DFVF_DIFFUSE) {
        glEnableVertexAttribArray(ColorAttribute);
        // Passing GL_BGRA as the size reads the bytes in D3DCOLOR order and normalises them to the
        // range 0 to 1.
        glVertexAttribPointer(ColorAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, pointer(offset));
        offset += 4;
    } else {
        glDisableVertexAttribArray(ColorAttribute);
        // A missing diffuse colour becomes constant white, and missing texture coordinates become
        // the constant (0, 0).
        glVertexAttrib4f(ColorAttribute, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (fvf_ & D3DFVF_TEX1) {
        glEnableVertexAttribArray(TexCoordAttribute);
        glVertexAttribPointer(TexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride, pointer(offset));
    } else {
        glDisableVertexAttribArray(TexCoordAttribute);
        glVertexAttrib2f(TexCoordAttribute, 0.0f, 0.0f);
    }
}

void Device::useProgram(GLuint program) {
    // The cache holds only if currentProgram_ is zeroed whenever GL's program changes behind it,
    // as Present and deleteQueued do.
    if (program == currentProgram_) return;
    currentProgram_ = program;
    glUseProgram(program);
}

// Any thread may call this; the name waits in the queue until deleteQueued runs on the device
// thread, and the same holds for buffers and programs.
void Device::deleteTexture(GLuint name) {
    std::lock_guard lock(deletionMutex_);
    texturesToDelete_.push_back(name);
}

void Device::deleteBuffer(GLuint name) {
    std::lock_guard lock(deletionMutex_);
    buffersToDelete_.push_back(name);
}

void Device::deleteProgram(GLuint name) {
    std::lock_guard lock(deletionMutex_);
    programsToDelete_.push_back(name);
}

void Device::deleteQueued() {
    // The queues are swapped out under the lock, so the GL deletions run without holding it.
    std::vector<GLuint> textures, buffers, programs;
    {
        std::lock_guard lock(deletionMutex_);
        textures.swap(texturesToDelete_);
        buffers.swap(buffersToDelete_);
        programs.swap(programsToDelete_);
    }
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    if (!buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    for (GLuint program : programs) {
        // Deleting the cached program forgets it, so a later program that reuses the name is still
        // bound by useProgram.
        if (program == currentProgram_) currentProgram_ = 0;
        glDeleteProgram(program);
    }
}

std::vector<D3DCOLOR> Device::readBackBuffer(UINT* width, UINT* height) {
    const UINT w = parameters_.BackBufferWidth;
    const UINT h = parameters_.BackBufferHeight;
    std::vector<D3DCOLOR> rows(size_t{w} * h);
    // Off the device thread the result is empty, and width and height are left unchanged.
    if (!onDeviceThread()) return {};
    // Reads from whichever target drawing goes to, the window or the off-screen buffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    // An alignment of 4 matches the 4-byte pixels, so rows come back packed with no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<D3DCOLOR> pixels(rows.size());
    const bool opaque = parameters_.BackBufferFormat == D3DFMT_X8R8G8B8;
    for (UINT y = 0; y < h; ++y) {
        for (UINT x = 0; x < w; ++x) {
            // GL returns the bottom row first, so rows are flipped to start at the top. An
            // X8R8G8B8 back buffer reports alpha as 0xFF whatever GL stored.
            const D3DCOLOR c = rows[size_t{h - 1 - y} * w + x];
            pixels[size_t{y} * w + x] = opaque ? (c | 0xFF000000u) : c;
        }
    }
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

}  // namespace vorel::d3d9
