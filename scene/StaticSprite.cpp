/*
 * Adds the sprite to a renderer's draw list and swaps its texture name.
 */
#include "scene/StaticSprite.h"

#include "render/IRenderer.h"

namespace vorel {

StaticSprite::StaticSprite(const std::string& name, const std::string& textureName)
    : Drawable(name), textureName(textureName)
{
}

StaticSprite::~StaticSprite() = default;

void StaticSprite::addToRenderList(IRenderer* r)
{
    r->addDrawable(this);
}

void StaticSprite::setTextureName(const std::string& newName)
{
    textureName = newName;
    // Dropping the held texture makes the renderer resolve the new name again on its next draw, as
    // it does for a fresh sprite.
    setTexture(nullptr);
}

} // namespace vorel
