#pragma once
// A 1280x720 scene with its root, made current in a recording renderer and
// added to a scene module, as start-up sets them up.

#include "scene/Scene.h"
#include "scene/SceneModule.h"
#include "tests/scene/RecordingRenderer.h"

#include <gtest/gtest.h>

namespace vorel::test {

template <class Renderer = RecordingRenderer>
class BasicSceneFixture : public ::testing::Test {
protected:
    BasicSceneFixture()
    {
        scene->root = new SceneNode("RootNode");
        scene->width = 1280.0f;
        scene->height = 720.0f;
        renderer.setScene(scene.get());
        module.addScene(scene.get());
    }

    // One frame of the scene module.
    void step(float dt) { module.update(dt); }

    SceneNode& root() { return *scene->root; }

    Renderer renderer;
    SceneModule module;
    RCRef<Scene> scene{new Scene};
};

using SceneFixture = BasicSceneFixture<>;

} // namespace vorel::test
