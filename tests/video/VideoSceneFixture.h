#pragma once
// A real renderer (SDL's x11 driver under Xvfb) with a current scene of
// 1280 x 720 and an archive holding "videos/colours": red, green and blue
// frames at 10 frames per second.

#include "scene/Scene.h"
#include "scene/SceneNode.h"
#include "tests/render/RendererFixture.h"
#include "tests/video/TestVideoEncoder.h"

#include <vector>

namespace vorel::test {

class VideoSceneFixture : public RendererFixture {
protected:
    void TearDown() override
    {
        scene = nullptr;
        RendererFixture::TearDown();
    }

    void startScene(const std::vector<ArchiveEntry>& entries = {})
    {
        archive.add({"videos/colours", encodeTestVideo({.frames = {yuvRed, yuvGreen, yuvBlue}}), 255});
        for (const ArchiveEntry& entry : entries)
            archive.add(entry);
        start();
        scene = new Scene;
        scene->root = new SceneNode("RootNode");
        scene->width = 1280.0f;
        scene->height = 720.0f;
        r->setScene(scene.get());
    }

    RCRef<Scene> scene;
};

} // namespace vorel::test
