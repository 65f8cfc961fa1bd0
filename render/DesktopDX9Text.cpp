#include "render/DesktopDX9Text.h"

#include "render/DesktopDX9Renderer.h"
#include "render/TextFont.h"
#include "render/TextRasterizer.h"
#include "scene/Scene.h"

#include <bit>
#include <cstring>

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
    std::memset(locked.pBits, 0, static_cast<std::size_t>(locked.Pitch) * static_cast<std::size_t>(height));
    return made;
}

int allocatedSize(int size)
{
    return dx9Renderer().nonPowerOfTwo ? size : static_cast<int>(std::bit_ceil(static_cast<unsigned int>(size)));
}

} // namespace

float DesktopDX9Text::getWidth()
{
    rasterizeWhenNeeded();
    return contentWidth * dx9Renderer().getScene()->width / static_cast<float>(dx9Renderer().getViewportWidth());
}

float DesktopDX9Text::getHeight()
{
    rasterizeWhenNeeded();
    return contentHeight * dx9Renderer().getScene()->height / static_cast<float>(dx9Renderer().getViewportHeight());
}

ITexture* DesktopDX9Text::prepareTexture()
{
    rasterizeWhenNeeded();
    return texture.get();
}

void DesktopDX9Text::rasterizeWhenNeeded()
{
    if (!texture || dirty)
        rasterize();
}

void DesktopDX9Text::rasterize()
{
    if (!loadFont())
        return;
    const float viewportHeight = static_cast<float>(dx9Renderer().getViewportHeight());
    const TextLayout layout(fontFace, text, maxWidth, TextLayout::dpiFor(viewportHeight, dx9Renderer().getScene()->height));
    const int width = layout.contentWidth();
    const int height = layout.contentHeight();
    const int allocatedWidth = allocatedSize(width);
    const int allocatedHeight = allocatedSize(height);
    D3DLOCKED_RECT locked{};
    IDirect3DTexture9* made = createLockedTexture(allocatedWidth, allocatedHeight, locked);
    if (!made)
        return;
    const PixelTarget target{static_cast<std::uint8_t*>(locked.pBits), locked.Pitch, allocatedWidth, allocatedHeight};
    TextRasterizer(fontFace, layout, target).draw(horizontalAlignment, colourByte(red), colourByte(green),
                                                  colourByte(blue));
    made->UnlockRect(0);
    texture = new DesktopDX9Texture(text, allocatedWidth, allocatedHeight, width, height, true);
    texture->setD3DTexture(made);
    dirty = false;
    contentWidth = static_cast<float>(width);
    contentHeight = static_cast<float>(height);
    textureWidth = static_cast<float>(allocatedWidth);
    textureHeight = static_cast<float>(allocatedHeight);
}

} // namespace vorel
