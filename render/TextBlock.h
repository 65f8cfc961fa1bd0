#pragma once
// A piece of text that scripts place on the screen, held in the scene's text
// list and drawn over the scene's lower layer.

#include "core/RCBase.h"

#include <string>

namespace vorel {

enum class Align : int { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3, CENTER = 4 };

class TextBlock : public RCBase {
public:
    ~TextBlock() override = default;
    // The laid-out size in virtual-screen units.
    virtual float getWidth() = 0;
    virtual float getHeight() = 0;

    bool dirty = true;
    std::string text;
    float x = 0.0f, y = 0.0f;
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    float alpha = 1.0f;
    float maxWidth = 0.0f;
    bool visible = true;
    Align verticalAlignment = Align::TOP;
    Align horizontalAlignment = Align::LEFT;
};

} // namespace vorel
