/*
 * Keeps the scenes added to it and updates the root of each one every frame, skipping any scene
 * without a root.
 */
#include "scene/SceneModule.h"

namespace vorel {

SceneModule::~SceneModule() = default;

void SceneModule::update(float dt)
{
    for (const RCRef<Scene>& scene : scenes) {
        if (scene->root)
            scene->root->update(dt);
    }
}

void SceneModule::addScene(Scene* scene)
{
    scenes.emplace_back(scene);
}

} // namespace vorel
