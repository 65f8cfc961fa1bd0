#pragma once
// Makes the text blocks scripts put on the screen; the platform's renderer
// provides the implementation that can rasterise them.

#include "render/TextBlock.h"

#include <string>

namespace vorel {

class TextFactory {
public:
    virtual ~TextFactory() = default;
    // A new block with count 0: dirty, white, opaque, visible.
    virtual TextBlock* createText(const std::string& text, float x, float y, float maxWidth, Align verticalAlignment,
                                  Align horizontalAlignment) = 0;
};

} // namespace vorel

// Set at start-up; the script factories of texts reach it through it.
extern vorel::TextFactory* textFactory;
