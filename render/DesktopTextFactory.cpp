/*
 * Makes Direct3D 9 text blocks. Constructing the factory also gives the renderer the function that
 * releases the font at shut-down.
 */
#include "render/DesktopTextFactory.h"

#include "render/DesktopDX9Renderer.h"
#include "render/DesktopDX9Text.h"
#include "render/TextFont.h"

namespace vorel {

DesktopTextFactory::DesktopTextFactory()
{
    // Set in the constructor, so the renderer has this hook only once a factory has been made.
    DesktopDX9Renderer::releaseFont = &vorel::releaseFont;
}

TextBlock* DesktopTextFactory::createText(const std::string& text, float x, float y, float maxWidth,
                                          Align verticalAlignment, Align horizontalAlignment)
{
    return new DesktopDX9Text(text, x, y, maxWidth, verticalAlignment, horizontalAlignment);
}

} // namespace vorel
