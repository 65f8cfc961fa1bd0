#pragma once
// The renderer as the rest of the engine sees it: visibility tests and the draw
// list that scene collection fills, the current scene, textures by name, and
// the window's cursor and full-screen state.

#include <string>

namespace vorel {

class Drawable;
class ITexture;
class Scene;
class SceneElement;

// The visibility of an element's bounds against the scene rectangle.
enum class CullResult : int {
    Outside = 0, // invisible or wholly outside
    Inside = 1,  // wholly inside
    Partial = 2,
};

class IRenderer {
public:
    virtual ~IRenderer() = default;

    virtual CullResult testVisibility(SceneElement* element) = 0;
    virtual void addDrawable(Drawable* drawable) = 0;
    virtual void drawFrame() = 0;
    virtual void setScene(Scene* scene) = 0;
    // The current scene, without a reference for the caller.
    virtual Scene* getScene() = 0;
    // The texture of that name, loaded first if needed (blocks); the caller
    // takes its own reference to keep it.
    virtual ITexture* getTexture(const std::string& name, bool filter) = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual bool isFullscreen() = 0;
    virtual void setCursorVisible(bool visible) = 0;
    virtual bool isCursorVisible() = 0;
    virtual int getMouseX() = 0;
    virtual int getMouseY() = 0;
    // Queues the texture for loading and returns at once.
    virtual void requestTexture(const std::string& name, bool urgent) = 0;
};

} // namespace vorel

// Set at start-up; scene elements, animations and scripts reach the renderer
// through it.
extern vorel::IRenderer* renderer;
