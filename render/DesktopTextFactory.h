#pragma once
// The text factory of the Direct3D 9 renderer: its text blocks rasterise
// themselves with the game's font.

#include "render/TextFactory.h"

namespace vorel {

class DesktopTextFactory : public TextFactory {
public:
    // Lets the renderer's shut-down release the font.
    DesktopTextFactory();

    TextBlock* createText(const std::string& text, float x, float y, float maxWidth, Align verticalAlignment,
                          Align horizontalAlignment) override;
};

} // namespace vorel
