#pragma once
// A 1280x720 scene with its root, made current in a recording renderer, as
// start-up sets them up.

#include "scene/Scene.h"
#include "scene/SceneModule.h"
#include "tests/scene/RecordingRenderer.h"

#include <gtest/gtest.h>

namespace vorel::test {

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture()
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

    RecordingRenderer renderer;
    SceneModule module;
    RCRef<Scene> scene{new Scene};
};

} // namespace vorel::test
