#pragma once
// The engine module that advances the scenes once per frame: placements,
// controllers, animations and node bounds.

#include "core/IModule.h"
#include "core/RCBase.h"
#include "scene/Scene.h"

#include <vector>

namespace vorel {

class SceneModule : public IModule {
public:
    ~SceneModule() override;

    bool init() override { return true; }
    // Updates the root of every scene, in the order they were added.
    void update(float dt) override;
    void shutdown() override {}

    void addScene(Scene* scene);

private:
    std::vector<RCRef<Scene>> scenes;
};

} // namespace vorel
