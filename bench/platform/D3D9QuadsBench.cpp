// One frame of 300 textured, blended 256x256 quads on a 1280x720 back buffer,
// drawn through the Direct3D 9 layer and drawn with OpenGL directly: straight
// into the window, and into a back buffer of its own that is copied onto the
// window at the end of the frame, the presentation work the layer does.
// Runs on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise.

#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/WindowCopy.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/User.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

namespace {

constexpr int quadCount = 300;
constexpr int textureCount = 16;
constexpr int quadSize = 256;
constexpr int screenWidth = 1280;
constexpr int screenHeight = 720;

// Field order and sizes match the D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 layout: four floats
// (16 bytes), the DWORD colour at byte 16 and u, v at byte 20, 28 bytes in all. The OpenGL
// attribute offsets 0, 16 and 20 rely on this.
struct Vertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

// Builds one 256x256 texture as 0xAARRGGBB words with green always 0. Each colour channel stays at
// or below alpha because index is below 16, which suits the ONE / INVSRCALPHA blending used by
// both paths. Example: x=10, y=5, index=2 gives alpha (15+26)&0xFF = 41, red 41*2/16 = 5, blue 20,
// so the word is 0x29050014.
std::vector<DWORD> texturePixels(int index) {
    std::vector<DWORD> pixels(size_t{quadSize} * quadSize);
    for (int y = 0; y < quadSize; ++y) {
        for (int x = 0; x < quadSize; ++x) {
            const DWORD alpha = static_cast<DWORD>((x + y + index * 13) & 0xFF);
            pixels[size_t(y) * quadSize + x] = (alpha << 24) | (alpha * static_cast<DWORD>(index) / 16) << 16 | alpha / 2;
        }
    }
    return pixels;
}

// Writes the six pre-transformed vertices of quad index as two triangles: top-left, bottom-left,
// bottom-right and top-right, top-left, bottom-right. Positions are spread by the two multipliers
// and kept inside the screen. Example: index 20 gives left 1940 % 1024 - 0.5 = 915.5 and top 1220
// % 464 - 0.5 = 291.5, so its right edge 1171.5 stays below 1280.
void quadVertices(int index, Vertex* out) {
    // The -0.5 is Direct3D 9's half-pixel offset for pre-transformed vertices, which lines texel
    // centres up with pixel centres. The OpenGL vertex shader adds the 0.5 back.
    const float left = static_cast<float>((index * 97) % (screenWidth - quadSize)) - 0.5f;
    const float top = static_cast<float>((index * 61) % (screenHeight - quadSize)) - 0.5f;
    const float size = quadSize;
    // Vertex colour modulates the texture in both paths, scaling every channel, alpha included, by
    // 0xE0/0xFF.
    const DWORD color = 0xE0E0E0E0;
    const Vertex quad[6] = {
        {left, top, 0, 1, color, 0, 0},
        {left, top + size, 0, 1, color, 0, 1},
        {left + size, top + size, 0, 1, color, 1, 1},
        {left + size, top, 0, 1, color, 1, 0},
        {left, top, 0, 1, color, 0, 0},
        {left + size, top + size, 0, 1, color, 1, 1},
    };
    std::memcpy(out, quad, sizeof quad);
}

// Both benchmark functions use this to make their window through the layer's Win32 calls. The
// returned HWND points to the layer's window, whose sdl member the OpenGL path uses.
HWND createWindow() {
    // The last argument 0 leaves any SDL_VIDEODRIVER already in the environment in place.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WNDCLASSEXA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "VorelBench";
    RegisterClassExA(&windowClass);
    HWND window = CreateWindowExA(0, "VorelBench", "bench", WS_OVERLAPPEDWINDOW, 0, 0, screenWidth, screenHeight,
                                  nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    return window;
}

// Renders the frame through the Direct3D 9 API, with 16 managed textures and 300 managed vertex
// buffers made before timing. Each timed iteration is one cleared, drawn and presented frame.
void ThroughLayer(benchmark::State& state) {
    HWND window = createWindow();
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = screenWidth;
    parameters.BackBufferHeight = screenHeight;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 3;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    // Immediate presentation does not wait for vertical sync, matching SDL_GL_SetSwapInterval(0)
    // in the OpenGL path.
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    // The null check on direct3D runs first, so CreateDevice is only called on a real object.
    if (!direct3D || direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_MULTITHREADED,
                                            &parameters, &device) != D3D_OK) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<IDirect3DTexture9*> textures(textureCount);
    for (int i = 0; i < textureCount; ++i) {
        // One mip level in the managed pool. The lock over the whole level is then filled with the
        // generated pixels as one 256*256*4-byte block.
        D3DXCreateTexture(device, quadSize, quadSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[i]);
        D3DLOCKED_RECT locked{};
        textures[i]->LockRect(0, &locked, nullptr, 0);
        std::memcpy(locked.pBits, texturePixels(i).data(), size_t{quadSize} * quadSize * 4);
        textures[i]->UnlockRect(0);
    }
    std::vector<IDirect3DVertexBuffer9*> buffers(quadCount);
    for (int i = 0; i < quadCount; ++i) {
        // One buffer per quad, each holding six vertices, so every draw changes the stream source.
        device->CreateVertexBuffer(6 * sizeof(Vertex), 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
                                   D3DPOOL_MANAGED, &buffers[i], nullptr);
        void* data = nullptr;
        buffers[i]->Lock(0, 6 * sizeof(Vertex), &data, 0);
        quadVertices(i, static_cast<Vertex*>(data));
        buffers[i]->Unlock();
    }
    // Render and texture stage states are set again for every quad inside the loop. This makes the
    // layer's handling of repeated state calls part of the measured frame.
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->BeginScene();
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        for (int i = 0; i < quadCount; ++i) {
            // Quad i uses texture i % 16, so consecutive draws always switch textures.
            device->SetTexture(0, textures[i % textureCount]);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            device->SetStreamSource(0, buffers[i], 0, sizeof(Vertex));
            // Two triangles from the six vertices of the bound buffer.
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        }
        // Leaves stage 0 and stream 0 unbound at the end of each frame, so each frame starts with
        // nothing bound there.
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, nullptr, 0, 0);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Buffers and textures are released before the device that made them, and the device before
    // the Direct3D object.
    for (IDirect3DVertexBuffer9* buffer : buffers) buffer->Release();
    for (IDirect3DTexture9* texture : textures) texture->Release();
    device->Release();
    direct3D->Release();
    DestroyWindow(window);
}

// Creates, sources and compiles one shader stage. The caller attaches it to the program and
// deletes it at the end.
GLuint compile(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Draws the same quads with OpenGL on a context of the layer's SDL window. When copiedOntoWindow
// is true, the frame goes into an offscreen 1280x720 texture and is copied onto the window before
// the swap.
void OpenGLDirectly(benchmark::State& state, bool copiedOntoWindow) {
    HWND window = createWindow();
    SDL_GLContext context = SDL_GL_CreateContext(window->sdl);
    if (!context) {
        state.SkipWithError("no context");
        return;
    }
    // Swap interval 0 turns off vertical sync, matching D3DPRESENT_INTERVAL_IMMEDIATE.
    SDL_GL_SetSwapInterval(0);
    // Maps pre-transformed pixel positions to clip space, undoing the -0.5 offset and flipping y.
    // Example: x 915.5 becomes 916*2/1280 - 1 = 0.43125, and y 291.5 becomes 1 - 292*2/720 ≈
    // 0.189.
    const char* vertexSource =
        "#version 330 core\n"
        "layout(location = 0) in vec4 position;\n"
        "layout(location = 1) in vec4 color;\n"
        "layout(location = 2) in vec2 uv;\n"
        "out vec4 v_color; out vec2 v_uv;\n"
        "uniform vec2 size;\n"
        "void main() {\n"
        "    gl_Position = vec4((position.x + 0.5) * 2.0 / size.x - 1.0, 1.0 - (position.y + 0.5) * 2.0 / size.y, 0.0, 1.0);\n"
        "    v_color = color; v_uv = uv;\n"
        "}\n";
    // Texture times vertex colour for colour and alpha alike, the same as D3DTOP_MODULATE on both
    // stages.
    const char* fragmentSource =
        "#version 330 core\n"
        "uniform sampler2D image;\n"
        "in vec4 v_color; in vec2 v_uv; out vec4 fragColor;\n"
        "void main() { fragColor = texture(image, v_uv) * v_color; }\n";
    GLuint program = glCreateProgram();
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource), fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "size"), screenWidth, screenHeight);
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    std::vector<GLuint> textures(textureCount);
    glGenTextures(textureCount, textures.data());
    for (int i = 0; i < textureCount; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        // Only level 0 is uploaded, so the texture is limited to that level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // On a little-endian host the 0xAARRGGBB words are the bytes B, G, R, A, which is why the
        // upload uses GL_BGRA.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, quadSize, quadSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     texturePixels(i).data());
    }
    GLuint vertexArray = 0;
    // A core profile needs a bound vertex array object before attributes can be enabled or
    // pointed.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    std::vector<GLuint> buffers(quadCount);
    glGenBuffers(quadCount, buffers.data());
    for (int i = 0; i < quadCount; ++i) {
        Vertex quad[6];
        quadVertices(i, quad);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    }
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnable(GL_BLEND);
    // Premultiplied-alpha blending, the same factors as D3DBLEND_ONE and D3DBLEND_INVSRCALPHA.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLuint backBuffer = 0, framebuffer = 0;
    std::optional<vorel::d3d9::WindowCopy> windowCopy;
    if (copiedOntoWindow) {
        glGenTextures(1, &backBuffer);
        glBindTexture(GL_TEXTURE_2D, backBuffer);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // A null data pointer only allocates the 1280x720 storage. The clear at the start of each
        // frame fills it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, screenWidth, screenHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer, 0);
        windowCopy.emplace();
    }
    std::deque<GLsync> framesInFlight;
    for (auto _ : state) {
        // In the copied case, the drawing state is set up again at the start of every frame, after
        // the previous frame's copy onto the window. This draws the quads into the offscreen
        // framebuffer with the quad program, no sampler object, blending on and all three
        // attributes enabled.
        if (windowCopy) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glUseProgram(program);
            glBindSampler(0, 0);
            glEnable(GL_BLEND);
            for (GLuint attribute : {0u, 1u, 2u}) glEnableVertexAttribArray(attribute);
        }
        glViewport(0, 0, screenWidth, screenHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < quadCount; ++i) {
            glBindTexture(GL_TEXTURE_2D, textures[i % textureCount]);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
            // Size GL_BGRA with normalised unsigned bytes reads the DWORD colour at byte 16 in
            // Direct3D's B, G, R, A byte order.
            glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(20));
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        // Copies the whole back-buffer texture onto the window, the step that stands for the
        // layer's presentation.
        if (windowCopy) windowCopy->draw(backBuffer, screenWidth, screenHeight, {0, 0, screenWidth, screenHeight}, screenWidth,
                                         screenHeight);
        SDL_GL_SwapWindow(window->sdl);
        // One fence per frame. Once three are queued, the loop waits up to one second (1e9 ns) for
        // the oldest, so the CPU runs at most two frames ahead of the GPU. Example: after frame
        // 3's fence is pushed, it waits on frame 1's fence.
        framesInFlight.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        while (framesInFlight.size() > 2) {
            glClientWaitSync(framesInFlight.front(), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
            glDeleteSync(framesInFlight.front());
            framesInFlight.pop_front();
        }
    }
    // Fences still queued when timing ends are deleted without waiting.
    for (GLsync fence : framesInFlight) glDeleteSync(fence);
    // The copy is destroyed while the context still exists, before SDL_GL_DeleteContext.
    windowCopy.reset();
    // In the intoWindow case, framebuffer and backBuffer are still 0, and OpenGL ignores deleting
    // name 0.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &backBuffer);
    glDeleteBuffers(quadCount, buffers.data());
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteTextures(textureCount, textures.data());
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    SDL_GL_DeleteContext(context);
    DestroyWindow(window);
}

// CPU time is the whole process's: Mesa's software rasteriser draws on threads of its own.
BENCHMARK(ThroughLayer)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// The two captures differ only in copiedOntoWindow: drawing straight into the window, or through
// the offscreen back buffer and the copy.
BENCHMARK_CAPTURE(OpenGLDirectly, intoWindow, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(OpenGLDirectly, copiedOntoWindow, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
