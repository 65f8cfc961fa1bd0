#include "render/DesktopDX9Renderer.h"

#include "core/ILog.h"
#include "data/IFileSystem.h"
#include "render/DesktopDX9Texture.h"

#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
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
};

void pngReadFromMemory(png_structp png, png_bytep destination, png_size_t length)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->position)
        png_error(png, "read past the end of the entry");
    std::memcpy(destination, reader->data + reader->position, length);
    reader->position += length;
}

// libpng's messages go nowhere: an error ends the picture through the jump,
// and the loader logs the placeholder; a warning leaves the picture as it is.
[[noreturn]] void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

int textureSide(int side, bool nonPowerOfTwo)
{
    const int result = std::max(2, side);
    return nonPowerOfTwo ? result : static_cast<int>(std::bit_ceil(static_cast<unsigned>(result)));
}

// Reads the whole entry into the loader's buffer; false when it cannot.
bool readEntry(LoaderState& state, const std::string& name, const char* extension)
{
    std::uint32_t size = 0;
    if (!state.archive) {
        state.archive = fileSystem->openFile(name, extension);
        if (!state.archive)
            return false;
        size = fileSystem->getFileSize(name, extension);
    } else {
        size = fileSystem->seekFile(state.archive, name, extension);
        if (size == 0xFFFFFFFFu)
            return false;
    }
    if (state.buffer.size() < size)
        state.buffer.resize(size);
    state.size = size;
    return size == 0 || std::fread(state.buffer.data(), size, 1, state.archive) == 1;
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

// Decodes the PNG in the loader's buffer into a new texture. Only plain data
// lives here, because a libpng error jumps back to the setjmp.
bool decodePng(DesktopDX9Renderer& r, LoaderState& state, Target& target)
{
    if (state.size < 8 || png_sig_cmp(state.buffer.data(), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr,
        nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngReader reader{state.buffer.data(), 0, state.size};
    Target* volatile created = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (created)
            discardTarget(r, *created);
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
    state.rows.resize(std::size_t(target.textureHeight));
    for (int i = 0; i < target.textureHeight; ++i)
        state.rows[std::size_t(i)] = static_cast<png_bytep>(pixel(target, 0, i));
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool decodeWebp(DesktopDX9Renderer& r, LoaderState& state, const std::string& name, bool hasAlpha,
                       Target& target)
{
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(state.buffer.data(), state.size, &width, &height)) {
        logger->log("Invalid Webp image header in " + name + ".");
        return false;
    }
    if (!createTarget(r, width, height, hasAlpha, target))
        return false;
    const std::size_t outputSize = std::size_t(target.locked.Pitch) * std::size_t(target.textureHeight);
    if (!WebPDecodeBGRAInto(state.buffer.data(), state.size, static_cast<std::uint8_t*>(target.locked.pBits),
            outputSize, target.locked.Pitch)) {
        discardTarget(r, target);
        return false;
    }
    // Frames blend premultiplied, as PNG pictures are stored.
    if (hasAlpha)
        premultiply(target);
    return true;
}

// Decodes one name into a cached texture, or the placeholder when it cannot.
void loadTexture(DesktopDX9Renderer& r, LoaderState& state, const std::string& name)
{
    const int type = fileSystem->getFileType(name);
    const bool png = type == 0 || type == 1;
    const bool webp = type == 2 || type == 3;
    Target target;
    bool decoded = false;
    if (png)
        decoded = readEntry(state, name, "png") && decodePng(r, state, target);
    else if (webp)
        decoded = readEntry(state, name, "webp") && decodeWebp(r, state, name, type == 3, target);
    if (!decoded) {
        r.makeMissingTexture(name);
        return;
    }
    replicateEdge(target);
    target.texture->UnlockRect(0);
    auto* texture = new DesktopDX9Texture(name, target.textureWidth, target.textureHeight, target.width,
        target.height, target.hasAlpha);
    texture->setD3DTexture(target.texture);
    r.cacheTexture(name, texture);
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
        const std::string name = r.requestQueue.front();
        r.requestQueue.pop_front();
        r.loadingList.push_back(name);
        LeaveCriticalSection(&r.loadersSection);
        loadTexture(r, state, name);
    }
    if (state.archive)
        std::fclose(state.archive);
}

void DesktopDX9Renderer::makeMissingTexture(const std::string& name)
{
    logger->log("Could not load texture " + name);
    IDirect3DTexture9* d3dTexture = nullptr;
    {
        std::lock_guard guard(deviceLock);
        if (FAILED(D3DXCreateTexture(device, 64, 64, 1, 0, D3DFMT_X8B8G8R8, D3DPOOL_MANAGED, &d3dTexture)))
            d3dTexture = nullptr;
    }
    auto* texture = new DesktopDX9Texture(name, 64, 64, 64, 64, true);
    texture->setD3DTexture(d3dTexture);
    cacheTexture(name, texture);
}

} // namespace vorel
