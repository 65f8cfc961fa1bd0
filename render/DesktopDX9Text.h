#pragma once
// A text block on Direct3D 9: the text rasterised with the game's font into a
// texture of its own, at a size that follows the viewport height.

#include "render/DesktopDX9Texture.h"
#include "render/TextBlock.h"
#include "render/TextRasterizer.h"

namespace vorel {

class DesktopDX9Text : public TextBlock {
public:
    using TextBlock::TextBlock;

    // The laid-out size in virtual-screen units, rasterised first when
    // needed; 0 while the block could not be laid out.
    float getWidth() override;
    float getHeight() override;
    // The texture, rasterised first when there is none or the block is dirty;
    // null when that failed (the block is not drawn).
    ITexture* prepareTexture() override;
    int rowsAbove() const override { return inkMargins.top; }
    int columnsLeft() const override { return inkMargins.left; }

    // Makes a new texture from the fields and lets the old one go. Without the
    // font the block keeps what it had and stays dirty; before the device
    // exists it is only measured, for the virtual screen, and stays dirty.
    // When memory or the texture runs out the block is skipped with a log
    // line: no texture, and no new try until it is dirty again.
    void rasterize();

    DesktopDX9Texture* getTexture() const { return texture.get(); }
    // The laid-out size in back-buffer pixels, margins included.
    float getContentWidth() const { return contentWidth; }
    float getContentHeight() const { return contentHeight; }
    // The texture's allocated size in pixels.
    float getTextureWidth() const { return textureWidth; }
    float getTextureHeight() const { return textureHeight; }

private:
    void rasterizeWhenNeeded();
    void layOutAndDraw();
    void skip(const std::string& reason);

    RCRef<DesktopDX9Texture> texture;
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    // The texture's rows and columns around the laid-out picture, for glyphs
    // that reach past it.
    InkMargins inkMargins;
    // The last rasterisation ran out of memory or texture.
    bool skipped = false;
};

} // namespace vorel
