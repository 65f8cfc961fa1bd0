#include "GraphicsFixture.h"
#include "platform/d3d9/WindowCopy.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/X11Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr D3DCOLOR blue = 0xFF0000FF;
constexpr D3DCOLOR black = 0xFF000000;
constexpr D3DCOLOR white = 0xFFFFFFFF;

using D3D9Draw = GraphicsFixture;

TEST_F(D3D9Draw, PremultipliedTextureBlendsOverColour) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
    IDirect3DTexture9* texture = makeTexture(2, 2, D3DFMT_A8R8G8B8, {0x80800000});  // half-transparent red
    device->SetTexture(0, texture);
    setStage(D3DTOP_MODULATE, D3DTOP_MODULATE);
    setBlending(true);
    drawQuad(-0.5f, -0.5f, width, height, white);
    expectArea(pixels(), 0, 0, width, height, {128, 0, 127});
    texture->Release();
}

TEST_F(D3D9Draw, ModulateMultipliesColourAndAlphaByDiffuse) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, white, 1.0f, 0);
    IDirect3DTexture9* texture = makeTexture(2, 2, D3DFMT_A8R8G8B8, {0xFFFF8040});
    device->SetTexture(0, texture);
    setStage(D3DTOP_MODULATE, D3DTOP_MODULATE);
    setBlending(true);
    // Diffuse premultiplied white at alpha 128: colour halves, and the
    // destination keeps (1 - 128/255) of the white.
    drawQuad(-0.5f, -0.5f, width, height, 0x80808080);
    expectArea(pixels(), 0, 0, width, height, {128 + 127, 64 + 127, 32 + 127}, 1);
    texture->Release();
}

TEST_F(D3D9Draw, SelectArg1TakesTextureColourWhateverTheDiffuse) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
    IDirect3DTexture9* texture = makeTexture(2, 2, D3DFMT_A8R8G8B8, {0x80FF0000});
    device->SetTexture(0, texture);
    setStage(D3DTOP_SELECTARG1, D3DTOP_MODULATE);
    setBlending(true);
    drawQuad(-0.5f, -0.5f, width, height, 0x00000000);  // transparent diffuse: alpha 0, destination kept
    expectArea(pixels(), 0, 0, width, height, {255, 0, 255});
    texture->Release();
}

TEST_F(D3D9Draw, UntexturedQuadTakesDiffuseColour) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, black, 1.0f, 0);
    setStage(D3DTOP_SELECTARG1, D3DTOP_MODULATE);  // left over from a textured draw
    device->SetTexture(0, nullptr);
    setBlending(false);
    drawQuad(-0.5f, -0.5f, width, height, 0xFF20C040);
    expectArea(pixels(), 0, 0, width, height, {0x20, 0xC0, 0x40});
}

TEST_F(D3D9Draw, OpaqueFormatIgnoresAlphaBytes) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
    IDirect3DTexture9* texture = makeTexture(2, 2, D3DFMT_X8R8G8B8, {0x00336699});
    device->SetTexture(0, texture);
    setStage(D3DTOP_MODULATE, D3DTOP_MODULATE);
    setBlending(true);
    drawQuad(-0.5f, -0.5f, width, height, white);
    expectArea(pixels(), 0, 0, width, height, {0x33, 0x66, 0x99});
    texture->Release();
}

TEST_F(D3D9Draw, ClampAddressingWithLinearFilterHoldsEdgeTexels) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
    IDirect3DTexture9* texture = makeTexture(2, 1, D3DFMT_A8R8G8B8, {black, white});
    device->SetTexture(0, texture);
    setStage(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
    setBlending(false);
    drawQuad(-0.5f, -0.5f, 8, 1, white);
    const auto p = pixels();
    // Pixel i samples texel coordinate (i + 0.5) / 4 - 0.5; beyond the outer
    // texel centres clamping repeats the edge (wrapping would mix in the other side).
    for (UINT i = 0; i < 8; ++i) {
        const double t = std::clamp((i + 0.5) / 4.0 - 0.5, 0.0, 1.0);
        const int expected = static_cast<int>(t * 255.0 + 0.5);
        const int tolerance = (t == 0.0 || t == 1.0) ? 0 : 1;
        EXPECT_TRUE(near(rgb(p.at(i, 0)), {expected, expected, expected}, tolerance))
            << "pixel " << i << " is " << rgb(p.at(i, 0)) << ", expected " << expected;
    }
    texture->Release();
}

TEST_F(D3D9Draw, TextureFilledAgainAfterDrawingShowsItsNewPixels) {
    IDirect3DTexture9* texture = makeTexture(4, 4, D3DFMT_X8R8G8B8, {0xFF102030});
    device->SetTexture(0, texture);
    setStage(D3DTOP_MODULATE, D3DTOP_MODULATE);
    setBlending(false);
    drawQuad(-0.5f, -0.5f, width, height, white);
    EXPECT_EQ(rgb(pixels().at(5, 5)), (Rgb{0x10, 0x20, 0x30}));
    fill(texture, 4, 4, {0xFF405060});  // as a video frame is copied in
    drawQuad(-0.5f, -0.5f, width, height, white);
    EXPECT_EQ(rgb(pixels().at(5, 5)), (Rgb{0x40, 0x50, 0x60}));
    texture->Release();
}

// glibc's M_PERTURB (as MALLOC_PERTURB_) fills memory from malloc with a
// pattern; ASan fills it with its own.
TEST_F(D3D9Draw, ManagedTextureMemoryReadsZeroAtItsFirstLock) {
    struct Perturbed {
        Perturbed() { mallopt(M_PERTURB, 0x5A); }
        ~Perturbed() { mallopt(M_PERTURB, 0); }
    };
    constexpr UINT size = 32;  // 4 KiB: past malloc's per-thread cache, below its mmap threshold
    IDirect3DTexture9* texture = nullptr;
    D3DLOCKED_RECT locked{};
    {
        Perturbed perturbed;
        ASSERT_EQ(D3DXCreateTexture(device, size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    }
    const auto* bytes = static_cast<const unsigned char*>(locked.pBits);
    EXPECT_TRUE(std::all_of(bytes, bytes + size * locked.Pitch, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    texture->Release();
}

TEST_F(D3D9Draw, QuadsCoverExactlyTheirPixels) {
    struct Case {
        float left, top, w, h;
        UINT x0, y0, x1, y1;
    };
    const Case cases[] = {
        {-0.5f, -0.5f, 4, 3, 0, 0, 4, 3},
        {2.5f, 1.5f, 3, 2, 3, 2, 6, 4},
        {-0.5f, -0.5f, width, height, 0, 0, width, height},
        {width - 1.5f, height - 1.5f, 1, 1, width - 1, height - 1, width, height},
    };
    setBlending(false);
    device->SetTexture(0, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quad at " << c.left << "," << c.top);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, black, 1.0f, 0);
        drawQuad(c.left, c.top, c.w, c.h, white);
        const auto p = pixels();
        for (UINT y = 0; y < height; ++y) {
            for (UINT x = 0; x < width; ++x) {
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(rgb(p.at(x, y)), inside ? rgb(white) : rgb(black)) << "pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(D3D9Draw, StatesHoldAcrossPresent) {
    IDirect3DTexture9* texture = makeTexture(2, 2, D3DFMT_A8R8G8B8, {0x80800000});  // half-transparent red
    device->SetTexture(0, texture);
    setStage(D3DTOP_MODULATE, D3DTOP_MODULATE);
    setBlending(true);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
        drawQuad(-0.5f, -0.5f, width / 2.0f, height, white);
        const auto p = pixels();
        expectArea(p, 0, 0, width / 2, height, {128, 0, 127});
        expectArea(p, width / 2, 0, width, height, {0, 0, 255});
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    texture->Release();
}

// The window's framebuffer as OpenGL keeps it: bottom row first.
std::vector<DWORD> windowPixels(GLsizei w, GLsizei h) {
    std::vector<DWORD> result(static_cast<size_t>(w) * static_cast<size_t>(h));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, result.data());
    return result;
}

TEST_F(D3D9Draw, WindowCopyFillsThePictureAreaWithTheBackBuffer) {
    // The 64x48 window shows a back buffer of its own size pixel for pixel, a
    // smaller one stretched over it or letterboxed with black bars; rows keep
    // their order.
    constexpr GLsizei windowWidth = 64, windowHeight = 48;
    constexpr DWORD red = 0xFFFF0000, green = 0xFF00FF00;
    struct Case {
        GLsizei width, height;
        SDL_Rect picture;  // from the top left
    };
    vorel::d3d9::WindowCopy copy;
    for (const Case c : {Case{windowWidth, windowHeight, {0, 0, windowWidth, windowHeight}},
                         Case{32, 16, {0, 0, windowWidth, windowHeight}}, Case{32, 16, {0, 8, 64, 32}}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.picture.w << "x" << c.picture.h);
        // Rows from the bottom: the lower half red on the left and blue on the
        // right, the upper half green.
        std::vector<DWORD> source(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
        for (GLsizei y = 0; y < c.height; ++y) {
            for (GLsizei x = 0; x < c.width; ++x) {
                source[static_cast<size_t>(y * c.width + x)] = y >= c.height / 2 ? green : x < c.width / 2 ? red : blue;
            }
        }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, c.width, c.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, source.data());
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        copy.draw(texture, c.width, c.height, c.picture, windowWidth, windowHeight);
        const std::vector<DWORD> shown = windowPixels(windowWidth, windowHeight);
        glDeleteTextures(1, &texture);
        auto at = [&](GLsizei x, GLsizei y) { return rgb(shown[static_cast<size_t>(y * windowWidth + x)]); };
        if (c.width == windowWidth) {
            for (GLsizei y = 0; y < windowHeight; ++y) {
                for (GLsizei x = 0; x < windowWidth; ++x) {
                    ASSERT_EQ(at(x, y), rgb(source[static_cast<size_t>(y * windowWidth + x)])) << x << "," << y;
                }
            }
        } else if (c.picture.h == windowHeight) {
            EXPECT_EQ(at(8, 8), rgb(red));
            EXPECT_EQ(at(56, 8), rgb(blue));
            EXPECT_EQ(at(8, 40), rgb(green));
            EXPECT_EQ(at(56, 40), rgb(green));
        } else {
            for (GLsizei x : {0, 8, 56, 63}) {
                for (GLsizei y : {0, 7, 40, 47}) EXPECT_EQ(at(x, y), rgb(black)) << x << "," << y;
            }
            EXPECT_EQ(at(0, 8), rgb(red));
            EXPECT_EQ(at(63, 8), rgb(blue));
            EXPECT_EQ(at(0, 39), rgb(green));
            EXPECT_EQ(at(63, 39), rgb(green));
        }
    }
}

TEST_F(D3D9Draw, ABackBufferOfTheClientSizeIsDrawnStraightIntoTheWindow) {
    D3DPRESENT_PARAMETERS parameters = presentation(0, 0, TRUE);
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    ASSERT_EQ(parameters.BackBufferWidth, 64u);
    ASSERT_EQ(parameters.BackBufferHeight, 48u);
    for (int frame = 0; frame < 2; ++frame) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
        drawQuad(-0.5f, -0.5f, 16, 8, white);
        const std::vector<DWORD> shown = windowPixels(64, 48);  // bottom row first
        EXPECT_EQ(rgb(shown[size_t{47} * 64]), rgb(white));
        EXPECT_EQ(rgb(shown[size_t{39} * 64 + 16]), rgb(blue));
        expectArea(pixels(), 0, 0, 16, 8, rgb(white));
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
}

TEST_F(D3D9Draw, ResetGivesTheBackBufferSizesAskedFor) {
    struct Case {
        // Takes effect while windowed; 1920x1080 is the display's size. The
        // window stands in a corner, out of the other tests' way.
        int windowWidth, windowHeight;
        BOOL windowed;
        UINT width, height;
        UINT expectedWidth, expectedHeight;
        // The client size the window's points are given in, when another than its own.
        int pictureWidth, pictureHeight;
    };
    const Case cases[] = {
        {1920, 1080, FALSE, 1024, 768, 1024, 768, 1024, 768},
        {1920, 1080, TRUE, 1280, 720, 1280, 720, 0, 0},  // leaving full screen with an explicit size
        {1920, 1080, FALSE, 640, 360, 640, 360, 640, 360},
        {1920, 1080, FALSE, 1920, 1080, 1920, 1080, 0, 0},
        {1920, 1080, TRUE, 0, 0, 1920, 1080, 0, 0},  // the client area
        // A full screen that is not granted (no window manager): the window's size.
        {1280, 720, FALSE, 1024, 768, 1280, 720, 0, 0},
    };
    for (const Case& c : cases) {
        MoveWindow(window, 1900, 1060, c.windowWidth, c.windowHeight, FALSE);
        D3DPRESENT_PARAMETERS parameters = presentation(c.width, c.height, c.windowed, D3DFMT_X8R8G8B8);
        ASSERT_EQ(device->Reset(&parameters), D3D_OK);
        EXPECT_EQ(parameters.BackBufferWidth, c.expectedWidth);
        EXPECT_EQ(parameters.BackBufferHeight, c.expectedHeight);
        EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, c.windowed == TRUE);  // blocked in full screen only
        EXPECT_EQ(window->pictureWidth, c.pictureWidth);
        EXPECT_EQ(window->pictureHeight, c.pictureHeight);
        // Two frames: the second draws into the window itself when it has the size.
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.windowed ? " windowed" : " full screen")
                                            << ", frame " << frame);
            device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
            drawQuad(-0.5f, -0.5f, 2, 2, white);
            const auto p = pixels();
            EXPECT_EQ(p.width, c.expectedWidth);
            EXPECT_EQ(p.height, c.expectedHeight);
            EXPECT_EQ(rgb(p.at(0, 0)), rgb(white));
            EXPECT_EQ(rgb(p.at(p.width - 1, p.height - 1)), rgb(blue));
            EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
    }
    // Windowed with no size takes the client area.
    MoveWindow(window, 0, 0, 1280, 720, FALSE);
    D3DPRESENT_PARAMETERS parameters = presentation(0, 0, TRUE);
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(parameters.BackBufferWidth, 1280u);
    EXPECT_EQ(parameters.BackBufferHeight, 720u);
    EXPECT_EQ(parameters.BackBufferFormat, D3DFMT_X8R8G8B8);
}

// A full screen that is not granted at a reset, and comes later (a window
// manager that grants it late, or gives it back after SDL left it for a
// moment): the device is lost until a reset gives the back buffer the size
// asked for.
TEST_F(D3D9Draw, AFullScreenGrantedAfterTheResetLosesTheDeviceUntilTheNext) {
    MoveWindow(window, 1900, 1060, 1280, 720, FALSE);
    D3DPRESENT_PARAMETERS parameters = presentation(1024, 768, FALSE, D3DFMT_X8R8G8B8);
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(parameters.BackBufferWidth, 1280u);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // The display's size, in the corner out of the other tests' way.
    const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
    ASSERT_NE(x11.display, nullptr);
    XResizeWindow(x11.display, x11.handle, 1920, 1080);
    XSync(x11.display, False);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    parameters = presentation(1024, 768, FALSE, D3DFMT_X8R8G8B8);
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(parameters.BackBufferWidth, 1024u);
    EXPECT_EQ(parameters.BackBufferHeight, 768u);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// A destroyed window leaves the screen at once, also while the device that
// draws into it still holds it.
TEST_F(D3D9Draw, ADestroyedWindowLeavesTheScreenWhileItsDeviceLives) {
    ShowWindow(window, SW_SHOWNORMAL);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
    ASSERT_NE(x11.display, nullptr);
    Display* observer = XOpenDisplay(DisplayString(x11.display));
    ASSERT_NE(observer, nullptr);
    const auto mapState = [&] {
        XSync(x11.display, False);
        XWindowAttributes attributes{};
        return XGetWindowAttributes(observer, x11.handle, &attributes) ? attributes.map_state : -1;
    };
    EXPECT_EQ(mapState(), IsViewable);
    EXPECT_TRUE(DestroyWindow(window));
    window = nullptr;
    EXPECT_EQ(mapState(), IsUnmapped);
    XCloseDisplay(observer);
}

// A desktop-sized window with its device, which another client destroys while
// the game still presents to it, as it does until it sees the window closed,
// writing a log line after each frame. The process ends with status 0 when
// every present returned.
class D3D9PresentToGone : public GraphicsFixture {
protected:
    __attribute__((noinline)) void presentAfterAnotherClientDestroysTheWindow() {
        ShowWindow(window, SW_SHOWNORMAL);
        MoveWindow(window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), FALSE);
        D3DPRESENT_PARAMETERS parameters = presentation(0, 0, TRUE);
        if (device->Reset(&parameters) != D3D_OK) std::_Exit(2);
        for (int frame = 0; frame < 3; ++frame) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1, 0);
            if (device->Present(nullptr, nullptr, nullptr, nullptr) != D3D_OK) std::_Exit(3);
        }
        const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
        Display* other = XOpenDisplay(DisplayString(x11.display));
        if (!other) std::_Exit(4);
        XDestroyWindow(other, x11.handle);
        XSync(other, False);
        for (int frame = 0; frame < 3; ++frame) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, frame % 2 ? blue : white, 1, 0);
            drawQuad(0, 0, 16, 16, black);
            if (device->Present(nullptr, nullptr, nullptr, nullptr) != D3D_OK) std::_Exit(5);
            std::fprintf(stderr, "frame %d at %.3f s, window gone: %d\n", frame, 0.5 * frame,
                         vorel::win32::windowKnownGone(window->sdl));
        }
        XCloseDisplay(other);
        std::_Exit(0);
    }
};

// A swap to the gone window has the OpenGL library size its copy from a
// failed query of the window, which leaves the sizes as it found them: in
// about half the processes that overruns the buffer. Twelve processes show it.
TEST_F(D3D9PresentToGone, PresentingToAWindowAnotherClientDestroyedReturns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 12; ++run) {
        ASSERT_EXIT(presentAfterAnotherClientDestroysTheWindow(), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
