#pragma once
// A real renderer on SDL's X11 driver (Xvfb in the test run) over an archive
// that holds the game's font, with a 1280 x 720 scene made current and the
// text factory in place.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/Core.h"
#include "render/DesktopDX9Renderer.h"
#include "render/DesktopDX9Text.h"
#include "render/DesktopTextFactory.h"
#include "scene/Scene.h"
#include "tests/text/FontArchive.h"

namespace vorel::test {

class TextRendererFixture : public FontArchive {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "x11", 1); }

    void TearDown() override {
        if (started)
            dx9->shutdown();
        scene = nullptr;
        dx9.reset();
        renderer = nullptr;
        core = nullptr;
        FontArchive::TearDown();
    }

    // Starts the renderer windowed (a 1280 x 720 viewport) or full screen
    // (the desktop's size).
    void start(bool windowed = true) {
        create(windowed);
        ASSERT_TRUE(dx9->init());
        started = true;
        log.lines.clear();
    }

    // The renderer with its scene, not yet initialised (no window, no device),
    // as the scripts' main() finds it.
    void create(bool windowed = true) {
        if (windowed)
            fileSystemInUse->getSettings().setBool("windowed", true);
        core = &engineCore;
        dx9 = std::make_unique<DesktopDX9Renderer>(nullptr, 1);
        renderer = dx9.get();
        scene = new Scene;
        scene->root = new SceneNode("RootNode");
        scene->width = 1280.0f;
        scene->height = 720.0f;
        dx9->setScene(scene.get());
    }

    // A new block held by the test.
    RCRef<DesktopDX9Text> makeText(const std::string& text, float maxWidth = 1000.0f, Align vertical = Align::TOP,
                                   Align horizontal = Align::LEFT) {
        return RCRef(static_cast<DesktopDX9Text*>(factory.createText(text, 100.0f, 50.0f, maxWidth, vertical,
                                                                     horizontal)));
    }

    // A texel of the block's texture: blue, green, red, alpha.
    static std::array<std::uint8_t, 4> texel(const DesktopDX9Text& text, int x, int y) {
        IDirect3DTexture9* d3d = text.getTexture()->getD3DTexture();
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(d3d->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::array<std::uint8_t, 4> result{};
        std::memcpy(result.data(), static_cast<const char*>(locked.pBits) + locked.Pitch * y + x * 4, 4);
        d3d->UnlockRect(0);
        return result;
    }

    Core engineCore{nullptr};
    DesktopTextFactory factory;
    std::unique_ptr<DesktopDX9Renderer> dx9;
    RCRef<Scene> scene;
    bool started = false;
};

} // namespace vorel::test
