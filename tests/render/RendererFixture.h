#pragma once
// A real renderer on SDL's x11 driver (Xvfb in the test run): the real file
// system over an archive made for the test, a log that records every line
// from any thread, a core whose input goes to a recording listener, and
// helpers that encode PNG and WebP pictures.

#include "core/Core.h"
#include "core/IInputListener.h"
#include "core/ILog.h"
#include "data/DesktopVorFileSystem.h"
#include "platform/d3d9/BackBuffer.h"
#include "render/DesktopDX9Renderer.h"
#include "render/DesktopDX9Texture.h"
#include "tests/data/DataTestSupport.h"
#include "tests/platform/VideoDriver.h"
#include "tools/ArchiveWriter.h"

#include <gtest/gtest.h>
#include <png.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vorel::test {

// Every input event as text, in arrival order.
class RecordingListener : public IInputListener {
public:
    void onKeyUp(int key) override { events.push_back("keyUp " + std::to_string(key)); }
    void onKeyDown(int key) override { events.push_back("keyDown " + std::to_string(key)); }
    void onMouseDown(int x, int y, int button) override { events.push_back(mouse("down", x, y, button)); }
    void onMouseUp(int x, int y, int button) override { events.push_back(mouse("up", x, y, button)); }
    void onMouseMove(int x, int y) override
    {
        events.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    std::vector<std::string> events;

private:
    static std::string mouse(const char* what, int x, int y, int button)
    {
        return std::string(what) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(button);
    }
};

// A picture as bytes in memory order: blue, green, red, alpha.
struct Bgra {
    std::uint8_t b, g, r, a;
    bool operator==(const Bgra&) const = default;
};

inline std::string encodePng(int width, int height, png_uint_32 format, const void* pixels,
                             const void* colourMap = nullptr, int colourMapEntries = 0)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colourMapEntries);
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colourMap));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colourMap));
    bytes.resize(size);
    return bytes;
}

// Lossless, so colours survive exactly.
inline std::string encodeWebp(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    std::uint8_t* output = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    std::string bytes(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return bytes;
}

class RendererFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(useX11Video()); }

    // The archive's entries; tests add theirs before start().
    ArchiveWriter archive;

    void TearDown() override
    {
        if (started)
            r->shutdown();
        r.reset();
        renderer = nullptr;
        core = nullptr;
        files.reset();
    }

    // Writes the archive, makes the file system, the core and the renderer,
    // and initialises the renderer windowed (or full screen).
    void start(bool windowed = true)
    {
        ASSERT_TRUE(init(windowed));
        started = true;
        engineCore.running = true;
    }

    // As start, but returns what the renderer's init returns.
    bool init(bool windowed = true)
    {
        std::filesystem::create_directories(folder.path / "save");
        archive.add({"placeholder/entry", "x", 255});
        archive.write(folder.path / "data.vor");
        files = std::make_unique<DesktopVorFileSystem>(
            DesktopVorFileSystem::Location{(folder.path / "data.vor").string(), (folder.path / "save").string()});
        if (windowed)
            files->getSettings().setBool("windowed", true);
        core = &engineCore;
        engineCore.input.addListener(&listener);
        r = std::make_unique<DesktopDX9Renderer>(nullptr, 1);
        renderer = r.get();
        return r->init();
    }

    vorel::d3d9::BackBufferPixels pixels() { return vorel::d3d9::readBackBuffer(r->device); }

    static Bgra texel(DesktopDX9Texture* texture, int x, int y)
    {
        D3DLOCKED_RECT locked{};
        IDirect3DTexture9* d3d = texture->getD3DTexture();
        EXPECT_EQ(d3d->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        Bgra result;
        std::memcpy(&result, static_cast<const char*>(locked.pBits) + locked.Pitch * y + x * 4, 4);
        d3d->UnlockRect(0);
        return result;
    }

    SharedLog log;
    TemporaryFolder folder;
    std::unique_ptr<DesktopVorFileSystem> files;
    Core engineCore{nullptr};
    RecordingListener listener;
    std::unique_ptr<DesktopDX9Renderer> r;
    bool started = false;
};

inline std::ostream& operator<<(std::ostream& out, const Bgra& c)
{
    return out << "(b " << int(c.b) << ", g " << int(c.g) << ", r " << int(c.r) << ", a " << int(c.a) << ")";
}

} // namespace vorel::test
