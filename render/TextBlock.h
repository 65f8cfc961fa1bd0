#pragma once
// A piece of text that scripts place on the screen, held in the scene's text
// list and drawn over the scene's lower layer.

#include "core/RCBase.h"
#include "render/DrawableData.h"
#include "render/ITexture.h"

#include <string>

namespace vorel {

enum class Align : int { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3, CENTER = 4 };

class TextBlock : public RCBase {
public:
    TextBlock() = default;
    // The fields a text factory fills in; the others keep their start values.
    TextBlock(const std::string& text, float x, float y, float maxWidth, Align verticalAlignment,
              Align horizontalAlignment);
    ~TextBlock() override = default;
    // The laid-out size in virtual-screen units.
    virtual float getWidth() = 0;
    virtual float getHeight() = 0;

    // A colour that differs by more than 0.001 is stored and makes the block
    // dirty; a smaller change is ignored.
    void setRed(float value);
    void setGreen(float value);
    void setBlue(float value);
    // The lines are laid out anew.
    void setHorizontalAlignment(Align value);

    // For the frame: the rasterised text, made first when there is none or the
    // block is dirty; its image size is the laid-out size in back-buffer
    // pixels. Null when the platform cannot rasterise (the block is not drawn).
    virtual ITexture* prepareTexture() { return nullptr; }
    // For the frame: rows of that texture above the laid-out picture and
    // columns left of it, where glyphs reach past it; the texture is drawn
    // that much higher and further left, so the picture lies at the block's
    // place.
    virtual int rowsAbove() const { return 0; }
    virtual int columnsLeft() const { return 0; }

    bool dirty = true;
    std::string text;
    float x = 0.0f, y = 0.0f;
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    float alpha = 1.0f;
    float maxWidth = 0.0f;
    bool visible = true;
    Align verticalAlignment = Align::TOP;
    Align horizontalAlignment = Align::LEFT;
    // The frame's quad for this block.
    RCRef<DrawableData> drawableData;
};

} // namespace vorel
