/*
 * Fuzz targets that feed their input to the room loader and to StandardAnimation, each through a
 * one-entry archive whose entry is the zlib-compressed input. Both share one RecordingRenderer,
 * made at first use with a scene of its own. On each call its recorded requests, frames and
 * textures are emptied and it is installed as the global renderer. Loader rejections thrown as
 * std::invalid_argument are caught and ignored.
 */
#include <stdexcept>

#include "fuzz/FuzzSupport.h"
#include "scene/RoomLoader.h"
#include "scene/Scene.h"
#include "scene/StandardAnimation.h"
#include "tests/scene/RecordingRenderer.h"
#include "tools/ArchiveWriter.h"

namespace vorel::fuzz {

namespace {

// The window-free renderer of the scene tests, with a scene of its own.
test::RecordingRenderer& windowlessRenderer() {
    static test::RecordingRenderer instance;
    // The scene is made only on the first call, and later calls reuse it, which is why the room
    // target clears it at its end.
    if (!instance.getScene()) {
        RCRef<Scene> scene(new Scene);
        scene->root = new SceneNode("RootNode");
        instance.setScene(scene.get());
    }
    // Emptied on each call so that the recordings of one input do not pile up across runs.
    instance.requests.clear();
    instance.frames.clear();
    instance.textures.clear();
    ::renderer = &instance;
    return instance;
}

// The input as a zlib-compressed document entry of the archive.
std::unique_ptr<DesktopVorFileSystem> documentArchive(const std::string& name, Input input) {
    return archiveWith(name, zlibCompress(bytesOf(input)), 0);
}

} // namespace

void room(Input input) {
    auto files = documentArchive("r", input);
    test::RecordingRenderer& r = windowlessRenderer();
    Scene& scene = *r.getScene();
    try {
        prefetchRoom("r");
        buildRoom("r");
    } catch (const std::invalid_argument&) {
    }
    // Three updates of 0.1 s drive whatever nodes were built and the renderer, and they run even
    // after building threw.
    for (int frame = 0; frame < 3; ++frame) {
        scene.root->update(0.1f);
        r.update(0.1f);
    }
    // Clearing leaves the shared scene empty for the next input.
    scene.clear();
}

void animation(Input input) {
    auto files = documentArchive("n", input);
    windowlessRenderer();
    try {
        StandardAnimation played("n");
        // Sprites take only animations with frames.
        if (played.getLengthInFrames() < 1)
            return;
        played.precache();
        // Zero, small, large and negative steps each drive update before the texture name is read.
        for (float dt : {0.0f, 0.05f, 1.0f, 30.0f, -2.0f}) {
            played.update(dt);
            played.getTextureName();
        }
        played.setTime(1.5f);
        played.setFrame(-3);
        played.finish();
        played.play();
        played.update(0.5f);
    } catch (const std::invalid_argument&) {
    }
}

} // namespace vorel::fuzz
