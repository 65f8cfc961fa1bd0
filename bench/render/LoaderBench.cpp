// Texture loading: 20 PNG and 20 WebP pictures of 1280x720, made at start
// (textured backgrounds and layers of soft-edged, partly translucent shapes),
// loaded by the renderer's loader threads with 1 and with 8 processors
// allowed (one loader per processor), against a bare single-thread libpng or
// libwebp decode of the same pictures on 1 processor. cpu_ms is the process's
// CPU time per picture. Needs an X display (run it under xvfb-run).

#include "core/Core.h"
#include "core/ILog.h"
#include "data/DesktopVorFileSystem.h"
#include "render/DesktopDX9Renderer.h"
#include "render/DesktopDX9Texture.h"
#include "tools/ArchiveWriter.h"
#include "tools/Canvas.h"
#include "tools/ImageWriter.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int width = 1280;
constexpr int height = 720;
constexpr int picturesPerFormat = 20;

enum Format { Png, Webp };

struct Picture {
    std::string name;
    std::string bytes;
};

class QuietLog : public vorel::ILog {
public:
    void log(const std::string&) override {}
};

// Mixes a lattice point and seed into 32 bits. The multiplications wrap modulo 2^32.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2654435761u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth value noise in [0, 1] over a lattice `cell` pixels apart.
float noise(int x, int y, int cell, std::uint32_t seed)
{
    // Finds the lattice cell, smoothsteps the position within it, and interpolates the four corner
    // values, each the hash's top 24 bits divided by 2^24. Example: x=200, cell=160 gives cx 1 and
    // fx smooth(0.25) = 0.15625.
    const auto cx = static_cast<std::uint32_t>(x / cell);
    const auto cy = static_cast<std::uint32_t>(y / cell);
    auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float fx = smooth(float(x % cell) / float(cell));
    const float fy = smooth(float(y % cell) / float(cell));
    auto corner = [&](std::uint32_t dx, std::uint32_t dy) { return float(hash(cx + dx, cy + dy, seed) >> 8) / 16777216.0f; };
    const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * fx;
    const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

// A painted-looking surface: two colours blended by broad noise, shaded by
// finer noise, with a little grain.
vorel::Rgba surface(int x, int y, std::uint32_t seed, vorel::Rgba from, vorel::Rgba to)
{
    // t mixes broad and finer noise and stays in [0, 1]. shade ranges from 0.75 to 1.25, and grain
    // from -4 to 3.
    const float t = 0.7f * noise(x, y, 160, seed) + 0.3f * noise(x, y, 40, seed + 1);
    const float shade = 0.75f + 0.5f * noise(x, y, 9, seed + 2);
    const int grain = int(hash(std::uint32_t(x), std::uint32_t(y), seed + 3) & 7) - 4;
    // Interpolates one channel, shades it, adds grain and clamps it to a byte. Example: 40 to 200
    // at t 0.5, with shade 1 and grain 0, gives 120.
    auto channel = [&](std::uint8_t a, std::uint8_t b) {
        const float c = (float(a) + (float(b) - float(a)) * t) * shade + float(grain);
        return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 255.0f));
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), 255};
}

// Even indices: an opaque background. Odd ones: a layer of soft-edged shapes
// over transparency, some of them translucent like shadows or glass.
vorel::Canvas paint(int index)
{
    // The colours stay within a byte for all 20 indices. At index 19 they are 211, 185 and 104,
    // 234.
    const auto seed = static_cast<std::uint32_t>(index) * 7u + 1u;
    const vorel::Rgba from{std::uint8_t(40 + index * 9), std::uint8_t(90 + index * 5), 60, 255};
    const vorel::Rgba to{200, std::uint8_t(180 - index * 4), std::uint8_t(120 + index * 6), 255};
    vorel::Canvas canvas(width, height);
    if (index % 2 == 0) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                canvas.set(x, y, surface(x, y, seed, from, to));
        }
        return canvas;
    }
    // Draws twelve ellipses at hashed centres with radii of 60 to 239 and 50 to 189 pixels. Every
    // fourth shape is drawn at 0.45 opacity. Only the bounding box, clipped to the canvas, is
    // visited.
    for (int shape = 0; shape < 12; ++shape) {
        const std::uint32_t h = hash(std::uint32_t(shape), 0, seed);
        const float cx = float(h % width);
        const float cy = float((h >> 11) % height);
        const float rx = 60.0f + float((h >> 3) % 180);
        const float ry = 50.0f + float((h >> 17) % 140);
        const float opacity = shape % 4 == 3 ? 0.45f : 1.0f;
        for (int y = std::max(0, int(cy - ry)); y < std::min(height, int(cy + ry) + 1); ++y) {
            for (int x = std::max(0, int(cx - rx)); x < std::min(width, int(cx + rx) + 1); ++x) {
                const float dx = (float(x) - cx) / rx;
                const float dy = (float(y) - cy) / ry;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The edge ramps from 0 to full over about 2.5 pixels of the shorter radius.
                // Example: rx = ry = 100 at d 0.99 gives coverage 0.01*100/2.5 = 0.4.
                const float coverage = std::clamp((1.0f - d) * std::min(rx, ry) / 2.5f, 0.0f, 1.0f);
                const auto alpha = static_cast<std::uint8_t>(coverage * opacity * 255.0f);
                // A pixel is replaced only by a higher alpha, so overlapping shapes keep the more
                // opaque one.
                if (alpha > canvas.pixel(x, y).a) {
                    vorel::Rgba c = surface(x, y, seed + std::uint32_t(shape) * 5u, from, to);
                    c.a = alpha;
                    canvas.set(x, y, c);
                }
            }
        }
    }
    return canvas;
}

struct Pictures {
    std::vector<Picture> png;
    std::vector<Picture> webp;
    std::filesystem::path folder;
    std::filesystem::path archive;
};

// Made on first use, in parallel; the archive holds all 40 pictures.
const Pictures& pictures()
{
    // A function-local static, so the pictures are made once even if benchmarks ask concurrently.
    // Each index is painted and encoded on its own asynchronous thread. Results are collected in
    // index order, so the archive's entry order is fixed.
    static const Pictures made = [] {
        Pictures p;
        std::vector<std::future<std::pair<Picture, Picture>>> jobs;
        for (int i = 0; i < picturesPerFormat; ++i) {
            jobs.push_back(std::async(std::launch::async, [i] {
                const vorel::Canvas canvas = paint(i);
                const std::string suffix = std::to_string(i);
                return std::pair{Picture{"png" + suffix, vorel::encodePng(canvas, "png" + suffix)},
                    Picture{"webp" + suffix, vorel::encodeWebp(canvas, "webp" + suffix)}};
            }));
        }
        vorel::ArchiveWriter archive;
        for (int i = 0; i < picturesPerFormat; ++i) {
            auto [png, webp] = jobs[std::size_t(i)].get();
            archive.add({png.name, png.bytes, 0});
            archive.add({webp.name, webp.bytes, std::uint8_t(i % 2 ? 3 : 2)});
            p.png.push_back(std::move(png));
            p.webp.push_back(std::move(webp));
        }
        p.folder = std::filesystem::temp_directory_path() / ("vorel-loader-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(p.folder / "save");
        p.archive = p.folder / "data.vor";
        archive.write(p.archive);
        return p;
    }();
    return made;
}

const std::vector<Picture>& picturesOf(Format format)
{
    return format == Png ? pictures().png : pictures().webp;
}

// Restricts the calling thread, and the threads it starts, to the first
// `count` processors it may use, until destroyed.
class Processors {
public:
    // Picks the first count processors of the current affinity. available is how many were
    // actually found, which is fewer when fewer are allowed. The destructor restores the original
    // set.
    explicit Processors(int count)
    {
        // Pid 0 means the calling thread. On Linux, threads it starts afterwards inherit the new
        // set.
        sched_getaffinity(0, sizeof original, &original);
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &original)) {
                CPU_SET(cpu, &set);
                ++taken;
            }
        }
        available = CPU_COUNT(&set);
        sched_setaffinity(0, sizeof set, &set);
    }
    Processors(const Processors&) = delete;
    Processors& operator=(const Processors&) = delete;
    ~Processors() { sched_setaffinity(0, sizeof original, &original); }

    int available = 0;

private:
    cpu_set_t original;
};

// The process's CPU time and page faults, summed over the timed parts.
class Usage {
public:
    // start and stop bracket each timed part, and the differences add up across iterations.
    void start() { begin = now(); }
    void stop()
    {
        const Sample end = now();
        cpuSeconds += end.cpuSeconds - begin.cpuSeconds;
        faults += end.faults - begin.faults;
    }
    // Per picture: CPU milliseconds and page faults.
    void report(benchmark::State& state, std::size_t picturesPerIteration) const
    {
        // Example: 10 iterations of 20 pictures give 200 pictures, so cpu_ms is the summed CPU
        // milliseconds divided by 200.
        const auto count = double(state.iterations()) * double(picturesPerIteration);
        state.SetItemsProcessed(static_cast<std::int64_t>(count));
        state.counters["cpu_ms"] = cpuSeconds * 1000.0 / count;
        state.counters["faults"] = faults / count;
    }

private:
    struct Sample {
        double cpuSeconds;
        double faults;
    };
    static Sample now()
    {
        timespec t{};
        // CLOCK_PROCESS_CPUTIME_ID counts every thread of the process, so loader threads' decoding
        // is included.
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return {double(t.tv_sec) + double(t.tv_nsec) * 1e-9, double(usage.ru_minflt + usage.ru_majflt)};
    }
    Sample begin{};
    double cpuSeconds = 0.0;
    double faults = 0.0;
};

// Read cursor into an encoded picture for readPng.
struct PngInput {
    const std::string* bytes;
    std::size_t position;
};

void readPng(png_structp png, png_bytep destination, png_size_t length)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    // position never exceeds the size, so the subtraction cannot wrap. png_error jumps back to the
    // setjmp in decodePng.
    if (length > input->bytes->size() - input->position)
        png_error(png, "read past the end");
    std::memcpy(destination, input->bytes->data() + input->position, length);
    input->position += length;
}

// libpng's plain read into BGRA rows of a reused buffer.
bool decodePng(const std::string& bytes, std::vector<std::uint8_t>& pixels, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Every libpng error returns here. The structures are destroyed, and the decode reports false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    PngInput input{&bytes, 0};
    png_set_read_fn(png, &input, readPng);
    // Pictures without alpha get a 0xFF filler after each pixel, and png_set_bgr swaps the order.
    // Every row comes out as 4-byte BGRA.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_info(png, info);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // The buffers are resized to the picture's size. After the first 1280x720 picture they keep
    // their capacity, so later decodes do not allocate pixel memory. Each row points 1280*4 = 5120
    // bytes further.
    pixels.resize(std::size_t{w} * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = pixels.data() + std::size_t{y} * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// libwebp's plain decode into a reused BGRA buffer.
bool decodeWebp(const std::string& bytes, std::vector<std::uint8_t>& pixels)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    int w = 0;
    int h = 0;
    if (!WebPGetInfo(data, bytes.size(), &w, &h))
        return false;
    pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    // Decodes straight into the buffer with a stride of w*4 bytes. A null result means failure.
    return WebPDecodeBGRAInto(data, bytes.size(), pixels.data(), pixels.size(), w * 4) != nullptr;
}

// Decodes all 20 pictures of one format per iteration, on one processor, with no renderer
// involved.
void bareDecode(benchmark::State& state, Format format)
{
    const std::vector<Picture>& set = picturesOf(format);
    const Processors one(1);
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    Usage usage;
    for (auto _ : state) {
        usage.start();
        for (const Picture& picture : set) {
            if (!(format == Png ? decodePng(picture.bytes, pixels, rows) : decodeWebp(picture.bytes, pixels))) {
                state.SkipWithError("undecodable picture");
                return;
            }
        }
        usage.stop();
    }
    usage.report(state, set.size());
}

// The real renderer over the pictures' archive, its loaders started under the
// caller's processor set.
struct Loaders {
    // Sets up the same globals as a game. Its loaders start after init, inside the caller's
    // Processors scope, so they inherit its processor set.
    Loaders()
    {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        logger = &log;
        files = std::make_unique<vorel::DesktopVorFileSystem>(vorel::DesktopVorFileSystem::Location{
            pictures().archive.string(), (pictures().folder / "save").string()});
        files->getSettings().setBool("windowed", true);
        core = &engineCore;
        r = std::make_unique<vorel::DesktopDX9Renderer>(nullptr, 1);
        renderer = r.get();
        ok = r->init();
        if (ok)
            r->startMoreLoaders();
    }
    Loaders(const Loaders&) = delete;
    Loaders& operator=(const Loaders&) = delete;
    // Shuts the renderer down only after a successful init, then clears the global pointers once
    // their objects are gone.
    ~Loaders()
    {
        if (ok)
            r->shutdown();
        r.reset();
        renderer = nullptr;
        core = nullptr;
        files.reset();
        logger = nullptr;
    }

    // Empties the cache and releases its textures, so the next load decodes
    // every picture again.
    void forget()
    {
        // Holding loadersSection keeps loader threads away from the cache while it is emptied.
        EnterCriticalSection(&r->loadersSection);
        r->lruList.clear();
        r->textureIndex.clear();
        r->cachedBytes = 0;
        LeaveCriticalSection(&r->loadersSection);
        r->update(0.0f);
    }

    // Requests every picture as room loading does, then waits for each.
    bool load(const std::vector<Picture>& set)
    {
        // All requests are queued before any wait, so the loaders can decode pictures in parallel.
        for (const Picture& picture : set)
            r->requestTexture(picture.name, false);
        bool decoded = true;
        for (const Picture& picture : set)
            decoded = static_cast<vorel::DesktopDX9Texture*>(r->getTexture(picture.name, false))->imageWidth == width
                && decoded;
        return decoded;
    }

    QuietLog log;
    std::unique_ptr<vorel::DesktopVorFileSystem> files;
    vorel::Core engineCore{nullptr};
    std::unique_ptr<vorel::DesktopDX9Renderer> r;
    bool ok = false;
};

void loaders(benchmark::State& state, Format format)
{
    const std::vector<Picture>& set = picturesOf(format);
    // Processors is made before Loaders, so the loader threads start under the narrowed processor
    // set. Example: Arg(8) on a machine allowing 4 gives available 4, and the benchmark is
    // skipped.
    const Processors allowed(static_cast<int>(state.range(0)));
    if (allowed.available != state.range(0)) {
        state.SkipWithError("not that many processors");
        return;
    }
    Loaders game;
    if (!game.ok) {
        state.SkipWithError("no device");
        return;
    }
    Usage usage;
    for (auto _ : state) {
        // Emptying the cache is paused out of the timing, and the usage sample starts only after
        // timing resumes.
        state.PauseTiming();
        game.forget();
        state.ResumeTiming();
        usage.start();
        if (!game.load(set)) {
            state.SkipWithError("a picture became the placeholder");
            return;
        }
        usage.stop();
    }
    usage.report(state, set.size());
    // Records how many loader threads the renderer actually runs.
    state.counters["loaders"] = double(game.r->loaderThreads.size());
}

void BM_BarePng(benchmark::State& state)
{
    bareDecode(state, Png);
}
void BM_BareWebp(benchmark::State& state)
{
    bareDecode(state, Webp);
}
void BM_LoadersPng(benchmark::State& state)
{
    loaders(state, Png);
}
void BM_LoadersWebp(benchmark::State& state)
{
    loaders(state, Webp);
}

// Real time is used because the loader benchmarks decode on other threads. Every benchmark runs
// for at least 2 seconds.
BENCHMARK(BM_BarePng)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadersPng)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BareWebp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadersWebp)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Removes the temporary folder with the archive once all benchmarks have run.
    std::filesystem::remove_all(pictures().folder);
    benchmark::Shutdown();
    return 0;
}
