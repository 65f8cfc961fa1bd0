#pragma once
// The window-free half of the renderer: culling against the current scene,
// the frame's draw list and its depth order.

#include "core/IModule.h"
#include "core/RCBase.h"
#include "render/IRenderer.h"

#include <vector>

namespace vorel {

class AbstractRenderer : public IRenderer, public IModule {
public:
    ~AbstractRenderer() override;

    // Called only while a scene is current.
    CullResult testVisibility(SceneElement* element) override;
    void addDrawable(Drawable* drawable) override;
    void setScene(Scene* scene) override;
    Scene* getScene() override;

    // Collects the visible drawables of the current scene, sorts them by
    // depth and draws the frame; the frame time is ignored.
    void update(float tpf) override;

    static bool compareDepth(const Drawable* a, const Drawable* b);

protected:
    // Filled by collection, emptied at the end of every drawFrame.
    std::vector<Drawable*> drawList;

private:
    RCRef<Scene> scene;
};

} // namespace vorel
