// One frame of the real renderer: a few thousand 32x32 sprites over 16
// textures (some with alpha) in a 1280x720 window, still or all moving.
// Needs an X display (run it under xvfb-run); SDL's x11 driver is chosen
// unless SDL_VIDEODRIVER says otherwise.

#include "core/Core.h"
#include "core/ILog.h"
#include "data/DesktopVorFileSystem.h"
#include "render/DesktopDX9Renderer.h"
#include "scene/Scene.h"
#include "scene/StaticSprite.h"
#include "tools/ArchiveWriter.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Sprite i uses texture t(i % 16), matching the 16 archive entries t0 to t15.
constexpr int textureCount = 16;

// Discards every log message, so logging adds nothing to the measured frames.
class QuietLog : public vorel::ILog {
public:
    void log(const std::string&) override {}
};

// Encodes a 32x32 RGBA PNG in memory. Red is index*16, green is the pixel index's low byte
// (repeating every 8 rows), blue is 200, and alpha is 255 for odd indices and 160 for even ones.
// The first libpng call with a null buffer only reports the needed size. The second writes the
// bytes, and the final resize trims them to the size actually written.
std::string picture(int index)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 32 * 32; ++i)
        rgba.insert(rgba.end(), {std::uint8_t(index * 16), std::uint8_t(i), 200, std::uint8_t(index % 2 ? 255 : 160)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 32;
    image.height = 32;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

// The renderer with its file system, core and scene, for the whole run.
struct Game {
    // The order matters: the archive and file system come first, the global logger, core and
    // renderer pointers are set before init, and the scene is handed over only after init. ok
    // records whether init worked, so frames can skip and the destructor knows whether to shut
    // down.
    Game()
    {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        // A folder per process id keeps concurrent runs from sharing files. The destructor removes
        // it.
        folder = std::filesystem::temp_directory_path() / ("vorel-frame-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "save");
        vorel::ArchiveWriter archive;
        for (int i = 0; i < textureCount; ++i)
            archive.add({"t" + std::to_string(i), picture(i), 0});
        archive.write(folder / "data.vor");
        logger = &log;
        files = std::make_unique<vorel::DesktopVorFileSystem>(vorel::DesktopVorFileSystem::Location{
            (folder / "data.vor").string(), (folder / "save").string()});
        files->getSettings().setBool("windowed", true);
        core = &engineCore;
        r = std::make_unique<vorel::DesktopDX9Renderer>(nullptr, 1);
        renderer = r.get();
        ok = r->init();
        engineCore.running = true;
        scene->root = new vorel::SceneNode("RootNode");
        scene->width = 1280.0f;
        scene->height = 720.0f;
        r->setScene(scene.get());
    }
    // Teardown runs in reverse order: scene children, then renderer shutdown (only after a
    // successful init), then the renderer object and its global pointer, and last the file system
    // and temporary folder.
    ~Game()
    {
        scene->root->clearChildren();
        if (ok)
            r->shutdown();
        r.reset();
        renderer = nullptr;
        files.reset();
        std::filesystem::remove_all(folder);
    }

    // Replaces the previous benchmark's sprites with count new ones. Positions stay inside
    // 1280x720 for 32-pixel sprites, and z is scattered. Example: i=5 gives x 185, y 265, z 39595
    // % 1000 = 595. sprites keeps the same pointers for moving them and is cleared together with
    // the root's children.
    void fill(int count)
    {
        scene->root->clearChildren();
        sprites.clear();
        for (int i = 0; i < count; ++i) {
            auto* s = new vorel::StaticSprite("s" + std::to_string(i), "t" + std::to_string(i % textureCount));
            s->setX(float(i * 37 % 1248));
            s->setY(float(i * 53 % 688));
            s->setZ(float(i * 7919 % 1000));
            s->setWidth(32.0f);
            s->setHeight(32.0f);
            scene->root->addChild(s);
            sprites.push_back(s);
        }
    }

    QuietLog log;
    std::filesystem::path folder;
    std::unique_ptr<vorel::DesktopVorFileSystem> files;
    vorel::Core engineCore{nullptr};
    std::unique_ptr<vorel::DesktopDX9Renderer> r;
    RCRef<vorel::Scene> scene{new vorel::Scene};
    std::vector<vorel::StaticSprite*> sprites;
    bool ok = false;
};

// Made on first use and destroyed by main, while SDL and the layers still run.
std::unique_ptr<Game> instance;

// Creates the game on first use, so every benchmark and argument shares one window and renderer.
Game& game()
{
    if (!instance)
        instance = std::make_unique<Game>();
    return *instance;
}

// Fills the scene with state.range(0) sprites and runs one untimed update of scene and renderer.
// Each timed iteration then updates both once.
void frames(benchmark::State& state, bool moving)
{
    Game& g = game();
    if (!g.ok) {
        state.SkipWithError("no device");
        return;
    }
    g.fill(static_cast<int>(state.range(0)));
    g.scene->root->update(0.0f);
    g.r->update(0.0f); // loads the textures
    float step = 0.0f;
    for (auto _ : state) {
        if (moving) {
            // step alternates 1, 0, 1, 0, so sprites move one pixel right and then back. Every
            // frame has moved sprites, but positions never drift.
            step = step == 0.0f ? 1.0f : 0.0f;
            for (vorel::StaticSprite* s : g.sprites)
                s->move(step ? 1.0f : -1.0f, 0.0f);
        }
        g.scene->root->update(0.0f);
        g.r->update(0.0f);
    }
    // Items are sprites drawn: iterations times sprite count.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StillSprites(benchmark::State& state)
{
    frames(state, false);
}
void BM_MovingSprites(benchmark::State& state)
{
    frames(state, true);
}

// CPU time is the whole process's: Mesa's software rasteriser draws on threads of its own.
BENCHMARK(BM_StillSprites)->Arg(10)->Arg(100)->Arg(1000)->Arg(4000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingSprites)->Arg(1000)->Arg(4000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

// The game is destroyed after all benchmarks and before benchmark::Shutdown.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    instance.reset();
    benchmark::Shutdown();
    return 0;
}
