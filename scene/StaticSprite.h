#pragma once
// A drawable that shows the one texture named at construction; the renderer
// resolves the texture by name when it first draws the sprite.

#include "scene/Drawable.h"

#include <string>

namespace vorel {

class StaticSprite : public Drawable {
public:
    StaticSprite(const std::string& name, const std::string& textureName);
    ~StaticSprite() override;

    void addToRenderList(IRenderer* r) override;
    ITexture* getTexture() override { return texture.get(); }
    void setTexture(ITexture* newTexture) override { texture = newTexture; }
    const std::string& getTextureName() override { return textureName; }
    // Shows the texture of another name from the next drawing on.
    void setTextureName(const std::string& newName);

private:
    RCRef<ITexture> texture;
    std::string textureName;
};

} // namespace vorel
