/*
 * Lays out a text with its font and draws it into a Direct3D texture on demand. It redoes this
 * only when the text is dirty, or when it has no texture and was not skipped. getWidth, getHeight
 * and prepareTexture each trigger that work lazily, and sizes are measured in viewport pixels but
 * reported in scene units. A failure is logged and marks the text skipped, so it is not tried
 * again until it is dirty.
 */
#include "render/DesktopDX9Text.h"

#include "core/ILog.h"
#include "render/DesktopDX9Renderer.h"
#include "render/TextFont.h"
#include "render/TextRasterizer.h"
#include "scene/Scene.h"

#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace vorel {

namespace {

// A cleared texture of width x height, locked at level 0; null when it
// cannot be made or locked.
IDirect3DTexture9* createLockedTexture(int width, int height, D3DLOCKED_RECT& locked)
{
    IDirect3DTexture9* made = nullptr;
    if (FAILED(D3DXCreateTexture(dx9Renderer().device, static_cast<UINT>(width), static_cast<UINT>(height), 1, 0,
                                 D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made)) ||
        !made)
        return nullptr;
    if (FAILED(made->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) {
        made->Release();
        return nullptr;
    }
    // Rows may be padded, so Pitch, not width times four, sets how much is cleared.
    std::memset(locked.pBits, 0, static_cast<std::size_t>(locked.Pitch) * static_cast<std::size_t>(height));
    return made;
}

int allocatedSize(int size)
{
    // Without non-power-of-two support the size is rounded up, so 300 becomes 512.
    return dx9Renderer().nonPowerOfTwo ? size : static_cast<int>(std::bit_ceil(static_cast<unsigned int>(size)));
}

// The size texts are laid out for: the viewport's, or the virtual screen's
// while there is no viewport yet (before the device exists).
float layoutWidth()
{
    const int width = dx9Renderer().getViewportWidth();
    return width > 0 ? static_cast<float>(width) : static_cast<float>(dx9Renderer().virtualWidth);
}

float layoutHeight()
{
    const int height = dx9Renderer().getViewportHeight();
    return height > 0 ? static_cast<float>(height) : static_cast<float>(dx9Renderer().virtualHeight);
}

} // namespace

float DesktopDX9Text::getWidth()
{
    rasterizeWhenNeeded();
    // Converts viewport pixels to scene units: content 200 wide in an 800-pixel viewport on a
    // 1600-unit scene gives 400.
    return contentWidth * dx9Renderer().getScene()->width / layoutWidth();
}

float DesktopDX9Text::getHeight()
{
    rasterizeWhenNeeded();
    return contentHeight * dx9Renderer().getScene()->height / layoutHeight();
}

ITexture* DesktopDX9Text::prepareTexture()
{
    rasterizeWhenNeeded();
    return texture.get();
}

void DesktopDX9Text::rasterizeWhenNeeded()
{
    // A skipped text stays without a texture until it is marked dirty again.
    if (dirty || (!texture && !skipped))
        rasterize();
}

void DesktopDX9Text::rasterize()
{
    if (!loadFont())
        return;
    // Running out of memory while laying out or drawing is turned into a skip.
    try {
        layOutAndDraw();
    } catch (const std::bad_alloc&) {
        skip("out of memory");
    }
}

void DesktopDX9Text::layOutAndDraw()
{
    const TextLayout layout(fontFace, text, maxWidth,
                            TextLayout::dpiFor(layoutHeight(), dx9Renderer().getScene()->height));
    const int width = layout.contentWidth();
    const int height = layout.contentHeight();
    contentWidth = static_cast<float>(width);
    contentHeight = static_cast<float>(height);
    // Before the device exists a text is only measured.
    if (!dx9Renderer().device)
        return;
    RCRef<DesktopDX9Texture> made;
    IDirect3DTexture9* d3dTexture = nullptr;
    std::string failure;
    // The rasterizer may call make again when a target is too small. Each call replaces made, and
    // the previous texture is unlocked first.
    const auto make = [&](int targetWidth, int targetHeight) -> std::optional<PixelTarget> {
        // A texture too small for the ink goes unlocked.
        if (d3dTexture)
            d3dTexture->UnlockRect(0);
        const int allocatedWidth = allocatedSize(targetWidth);
        const int allocatedHeight = allocatedSize(targetHeight);
        // The texture records the allocated size and the content size separately, because rounding
        // to a power of two can make them differ.
        made = new DesktopDX9Texture(text, allocatedWidth, allocatedHeight, width, height, true);
        D3DLOCKED_RECT locked{};
        d3dTexture = createLockedTexture(allocatedWidth, allocatedHeight, locked);
        if (!d3dTexture) {
            failure = "no texture of " + std::to_string(allocatedWidth) + "x" + std::to_string(allocatedHeight);
            return std::nullopt;
        }
        made->setD3DTexture(d3dTexture);
        return PixelTarget{static_cast<std::uint8_t*>(locked.pBits), locked.Pitch, allocatedWidth, allocatedHeight};
    };
    TextRasterizer rasterizer(fontFace, layout);
    if (!rasterizer.draw(make, horizontalAlignment, colourByte(red), colourByte(green), colourByte(blue))) {
        skip(failure);
        return;
    }
    // Only the last texture made is still locked at this point.
    d3dTexture->UnlockRect(0);
    texture = made;
    dirty = false;
    skipped = false;
    textureWidth = static_cast<float>(made->textureWidth);
    textureHeight = static_cast<float>(made->textureHeight);
    inkMargins = rasterizer.margins();
}

void DesktopDX9Text::skip(const std::string& reason)
{
    logger->log("Skipped a text of " + std::to_string(text.size()) + " bytes: " + reason + ".");
    // Dropping the texture makes prepareTexture return null.
    texture = nullptr;
    dirty = false;
    skipped = true;
}

} // namespace vorel
