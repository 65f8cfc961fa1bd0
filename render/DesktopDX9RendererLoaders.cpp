#include "render/DesktopDX9Renderer.h"

#include "core/ILog.h"
#include "data/IFileSystem.h"
#include "render/DesktopDX9Texture.h"

#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <list>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

namespace vorel {

namespace {

// What one loader keeps for its whole life: the archive handle, the entry
// buffer (it only grows) and the row pointers of the PNG decoder.
struct LoaderState {
    FILE* archive = nullptr;
    std::vector<unsigned char> buffer;
    std::uint32_t size = 0;
    std::vector<png_bytep> rows;
};

// A new picture's texture, created and locked.
struct Target {
    IDirect3DTexture9* texture = nullptr;
    D3DLOCKED_RECT locked{};
    int textureWidth = 0;
    int textureHeight = 0;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};

struct PngReader {
    const unsigned char* data;
    std::size_t position;
    std::size_t size;
    // The decoded rows are premultiplied as they come.
    bool premultiply = false;
    // libpng's message for the error that ended the picture.
    char error[128] = {};
};

void pngReadFromMemory(png_structp png, png_bytep destination, png_size_t length)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->position)
        png_error(png, "read past the end of the entry");
    std::memcpy(destination, reader->data + reader->position, length);
    reader->position += length;
}

// libpng's messages never reach stderr: an error ends the picture through the
// jump, and the placeholder's line gives its message; a warning leaves the
// picture as it is.
[[noreturn]] void pngError(png_structp png, png_const_charp message)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader)
        std::snprintf(reader->error, sizeof reader->error, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

int textureSide(int side, bool nonPowerOfTwo)
{
    const int result = std::max(2, side);
    return nonPowerOfTwo ? result : static_cast<int>(std::bit_ceil(static_cast<unsigned>(result)));
}

std::string systemReason(int error)
{
    return std::generic_category().message(error);
}

// Reads the whole entry into the loader's buffer; false, saying why, when it
// cannot.
bool readEntry(LoaderState& state, const std::string& name, const char* extension, std::string& why)
{
    std::uint32_t size = 0;
    if (!state.archive) {
        state.archive = fileSystem->openFile(name, extension);
        if (!state.archive) {
            why = systemReason(errno);
            return false;
        }
        size = fileSystem->getFileSize(name, extension);
    } else {
        size = fileSystem->seekFile(state.archive, name, extension);
        if (size == 0xFFFFFFFFu) {
            why = "not in the archive";
            return false;
        }
    }
    if (state.buffer.size() < size)
        state.buffer.resize(size);
    state.size = size;
    if (size == 0 || std::fread(state.buffer.data(), size, 1, state.archive) == 1)
        return true;
    why = std::ferror(state.archive) ? systemReason(errno) : "the archive ends inside the entry";
    std::clearerr(state.archive);
    return false;
}

unsigned char* pixel(const Target& target, int x, int y)
{
    return static_cast<unsigned char*>(target.locked.pBits) + std::ptrdiff_t{target.locked.Pitch} * y + x * 4;
}

// Copies the last column and row into the padding, so that filtering at the
// picture's edges blends nothing undefined.
void replicateEdge(const Target& target)
{
    const int w = target.width;
    const int h = target.height;
    if (w < target.textureWidth) {
        for (int y = 0; y < h; ++y)
            std::memcpy(pixel(target, w, y), pixel(target, w - 1, y), 4);
    }
    if (h < target.textureHeight)
        std::memcpy(pixel(target, 0, h), pixel(target, 0, h - 1), std::size_t(w) * 4);
    if (w < target.textureWidth && h < target.textureHeight) {
        unsigned char* corner = pixel(target, w, h);
        const unsigned char* above = pixel(target, w, h - 1);
        const unsigned char* left = pixel(target, w - 1, h);
        for (int i = 0; i < 4; ++i)
            corner[i] = static_cast<unsigned char>((above[i] + left[i]) / 2);
    }
}

static_assert(std::endian::native == std::endian::little, "a BGRA pixel is read as one 32-bit word");

// Four BGRA pixels, one in each 32-bit lane.
using PixelLanes = std::uint32_t __attribute__((vector_size(16)));

// Each colour byte c of the pixel (of every lane's pixel) becomes c * a / 255,
// rounded down, a being its alpha byte, which stays. Blue and red are
// multiplied together in 16-bit halves; x / 255 is (x + 1 + (x >> 8)) >> 8
// for every x up to 255 * 255.
template <class Pixels>
Pixels premultiplied(Pixels pixels)
{
    const Pixels alpha = pixels >> 24;
    Pixels blueRed = (pixels & 0x00FF00FFu) * alpha;
    Pixels green = ((pixels >> 8) & 0xFFu) * alpha;
    blueRed = ((blueRed + 0x00010001u + ((blueRed >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    green = (green + 1u + (green >> 8)) >> 8;
    return blueRed | (green << 8) | (alpha << 24);
}

template <class Pixels>
void premultiplyAt(unsigned char* bytes)
{
    Pixels pixels;
    std::memcpy(&pixels, bytes, sizeof pixels);
    pixels = premultiplied(pixels);
    std::memcpy(bytes, &pixels, sizeof pixels);
}

void premultiplyRow(unsigned char* row, std::size_t width)
{
    constexpr std::size_t lanes = sizeof(PixelLanes) / 4;
    std::size_t x = 0;
    for (; x + lanes <= width; x += lanes)
        premultiplyAt<PixelLanes>(row + x * 4);
    for (; x < width; ++x)
        premultiplyAt<std::uint32_t>(row + x * 4);
}

void premultiply(const Target& target)
{
    for (int y = 0; y < target.height; ++y)
        premultiplyRow(pixel(target, 0, y), std::size_t(target.width));
}

// libpng's last step on every decoded row (or row of an interlace pass),
// while the row is still in the cache.
void premultiplyPngRow(png_structp png, png_row_infop row, png_bytep bytes)
{
    if (static_cast<const PngReader*>(png_get_io_ptr(png))->premultiply)
        premultiplyRow(bytes, row->width);
}

// Creates and locks the texture of a w x h picture; false (nothing held) when
// the device gives none.
bool createTarget(DesktopDX9Renderer& r, int width, int height, bool hasAlpha, Target& target)
{
    target.width = width;
    target.height = height;
    target.hasAlpha = hasAlpha;
    target.textureWidth = textureSide(width, r.nonPowerOfTwo);
    target.textureHeight = textureSide(height, r.nonPowerOfTwo);
    {
        std::lock_guard guard(r.deviceLock);
        if (FAILED(D3DXCreateTexture(r.device, static_cast<UINT>(target.textureWidth),
                static_cast<UINT>(target.textureHeight), 1, 0, hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                D3DPOOL_MANAGED, &target.texture)))
            target.texture = nullptr;
    }
    if (!target.texture)
        return false;
    if (FAILED(target.texture->LockRect(0, &target.locked, nullptr, 0))) {
        r.queueTextureRelease(target.texture);
        target.texture = nullptr;
        return false;
    }
    return true;
}

// Unlocks a created texture and hands it back for release.
void discardTarget(DesktopDX9Renderer& r, Target& target)
{
    target.texture->UnlockRect(0);
    r.queueTextureRelease(target.texture);
    target.texture = nullptr;
}

// Room for one row pointer per texture row; false without memory for them.
bool reserveRows(LoaderState& state, int rows)
{
    try {
        state.rows.resize(std::size_t(rows));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string noTexture(const Target& target)
{
    return "the device gives no texture of " + std::to_string(target.textureWidth) + "x"
        + std::to_string(target.textureHeight);
}

// Decodes the PNG in the loader's buffer into a new texture; false, saying
// why, when it cannot. Only plain data lives here, because a libpng error
// jumps back to the setjmp.
bool decodePng(DesktopDX9Renderer& r, LoaderState& state, Target& target, std::string& why)
{
    if (state.size < 8 || png_sig_cmp(state.buffer.data(), 0, 8) != 0) {
        why = "not a PNG picture";
        return false;
    }
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr,
        nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::bad_alloc();
    }
    PngReader reader{state.buffer.data(), 0, state.size};
    Target* volatile created = nullptr;
    volatile bool noMemory = false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        const bool textureRefused = !created && target.width != 0;
        if (created)
            discardTarget(r, *created);
        if (noMemory)
            throw std::bad_alloc();
        why = textureRefused ? noTexture(target) : "damaged PNG data: " + std::string(reader.error);
        return false;
    }
    png_set_read_fn(png, &reader, pngReadFromMemory);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_read_user_transform_fn(png, premultiplyPngRow);
    png_read_info(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Every grey picture becomes RGB, so each pixel is four bytes.
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Without alpha in the file every alpha byte is the filler's 255, which
    // premultiplying would keep.
    const bool fileAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    else if (bitDepth < 8)
        png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    if (!createTarget(r, static_cast<int>(width), static_cast<int>(height), type == PNG_COLOR_TYPE_RGB_ALPHA,
            target))
        png_error(png, "no texture");
    created = &target;
    reader.premultiply = target.hasAlpha && fileAlpha;
    if (!reserveRows(state, target.textureHeight)) {
        noMemory = true;
        png_error(png, "no memory for the row pointers");
    }
    for (int i = 0; i < target.textureHeight; ++i)
        state.rows[std::size_t(i)] = static_cast<png_bytep>(pixel(target, 0, i));
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool decodeWebp(DesktopDX9Renderer& r, LoaderState& state, const std::string& name, bool hasAlpha,
                       Target& target, std::string& why)
{
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(state.buffer.data(), state.size, &width, &height)) {
        logger->log("Invalid Webp image header in " + name + ".");
        why = "not a WebP picture";
        return false;
    }
    if (!createTarget(r, width, height, hasAlpha, target)) {
        why = noTexture(target);
        return false;
    }
    const std::size_t outputSize = std::size_t(target.locked.Pitch) * std::size_t(target.textureHeight);
    if (!WebPDecodeBGRAInto(state.buffer.data(), state.size, static_cast<std::uint8_t*>(target.locked.pBits),
            outputSize, target.locked.Pitch)) {
        discardTarget(r, target);
        why = "damaged WebP data";
        return false;
    }
    // Frames blend premultiplied, as PNG pictures are stored.
    if (hasAlpha)
        premultiply(target);
    return true;
}

// Decodes one name into a cached texture; false, saying why, when it cannot.
// Lack of memory is thrown, with nothing held.
bool loadTexture(DesktopDX9Renderer& r, LoaderState& state, const std::string& name, std::string& why)
{
    const int type = fileSystem->getFileType(name);
    const bool png = type == 0 || type == 1;
    const bool webp = type == 2 || type == 3;
    Target target;
    bool decoded = false;
    if (png)
        decoded = readEntry(state, name, "png", why) && decodePng(r, state, target, why);
    else if (webp)
        decoded = readEntry(state, name, "webp", why) && decodeWebp(r, state, name, type == 3, target, why);
    else
        why = type == missingEntryType ? "not in the archive" : "an entry of type " + std::to_string(type);
    if (!decoded)
        return false;
    replicateEdge(target);
    target.texture->UnlockRect(0);
    DesktopDX9Texture* texture = nullptr;
    try {
        texture = new DesktopDX9Texture(name, target.textureWidth, target.textureHeight, target.width,
            target.height, target.hasAlpha);
    } catch (const std::bad_alloc&) {
        r.queueTextureRelease(target.texture);
        throw;
    }
    texture->setD3DTexture(target.texture);
    r.cacheTexture(name, texture);
    return true;
}

// A picture that cannot be read or decoded, also for want of memory, becomes
// the placeholder. When not even that can be made, the name stops loading
// without a texture: a later request tries again.
void serve(DesktopDX9Renderer& r, LoaderState& state, std::list<std::string>::iterator loading)
{
    try {
        const std::string name = *loading;
        std::string why;
        try {
            if (loadTexture(r, state, name, why))
                return;
        } catch (const std::bad_alloc&) {
            why = "not enough memory";
        }
        r.makeMissingTexture(name, why);
    } catch (const std::bad_alloc&) {
        r.abandonLoading(loading);
    }
}

} // namespace

void DesktopDX9Renderer::textureLoaderThread(void* argument)
{
    auto& r = *static_cast<DesktopDX9Renderer*>(argument);
    LoaderState state;
    while (true) {
        EnterCriticalSection(&r.loadersSection);
        while (r.requestQueue.empty() && r.loadersRunning)
            r.loadersCondition.wait(r.loadersSection);
        if (!r.loadersRunning) {
            LeaveCriticalSection(&r.loadersSection);
            break;
        }
        // Moving the name allocates nothing, so taking it cannot fail.
        r.loadingList.splice(r.loadingList.end(), r.requestQueue, r.requestQueue.begin());
        const auto loading = std::prev(r.loadingList.end());
        LeaveCriticalSection(&r.loadersSection);
        serve(r, state, loading);
    }
    if (state.archive)
        std::fclose(state.archive);
}

void DesktopDX9Renderer::makeMissingTexture(const std::string& name, const std::string& why)
{
    logger->log("Could not load texture " + name + " (" + why + ")");
    auto* texture = new DesktopDX9Texture(name, 64, 64, 64, 64, true);
    IDirect3DTexture9* d3dTexture = nullptr;
    {
        std::lock_guard guard(deviceLock);
        if (FAILED(D3DXCreateTexture(device, 64, 64, 1, 0, D3DFMT_X8B8G8R8, D3DPOOL_MANAGED, &d3dTexture)))
            d3dTexture = nullptr;
    }
    texture->setD3DTexture(d3dTexture);
    cacheTexture(name, texture);
}

} // namespace vorel
