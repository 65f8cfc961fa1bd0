#include <cstdlib>
#include <string>
#include <vector>

#include <alc.h>

#include "core/Core.h"
#include "platform/d3d9/Device.h"
#include "fuzz/FuzzSupport.h"
#include "platform/theoraplayer/TheoraOggDecoder.h"
#include "platform/theoraplayer/TheoraPixels.h"
#include "render/DesktopDX9Renderer.h"
#include "scene/Scene.h"
#include "sound/ogg_stream.h"
#include "tests/video/MemoryDataSource.h"

namespace vorel::fuzz {

namespace {

// The real renderer with its texture loaders, on a window of its own; made
// at the first picture and kept for the process.
class PictureLoader {
public:
    PictureLoader() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        files = archiveWith("placeholder", "x", 255);
        files->getSettings().setBool("windowed", true);
        core = &engineCore;
        if (!r.init())
            std::abort();
        RCRef<Scene> scene(new Scene);
        scene->root = new SceneNode("RootNode");
        r.setScene(scene.get());
        r.byteBudget = 64 << 20;
    }

    // Loads the bytes as a texture of that type under a new name; the cache
    // evicts it in time.
    void load(const std::string& bytes, std::uint8_t type) {
        const std::string name = "p" + std::to_string(count++);
        files = archiveWith(name, bytes, type);
        r.getTexture(name, false);
        // Evicted textures are released at the end of a frame.
        if (count % 32 == 0)
            r.update(0.0f);
    }

private:
    Core engineCore{nullptr};
    std::unique_ptr<DesktopVorFileSystem> files;
    DesktopDX9Renderer r{nullptr, 1};
    int count = 0;
};

PictureLoader& pictureLoader() {
    static PictureLoader* loader = new PictureLoader;
    return *loader;
}

// A current OpenAL context on OpenAL Soft's null device unless another is
// chosen; made once.
void openSound() {
    static const bool opened = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        ALCdevice* device = alcOpenDevice(nullptr);
        return device && alcMakeContextCurrent(alcCreateContext(device, nullptr));
    }();
    if (!opened)
        std::abort();
}

void decodePictures(TheoraOggDecoder& decoder, std::vector<std::uint8_t>& pixels, int count) {
    std::vector<TheoraAudioPacket> audio;
    int number = 0;
    for (int i = 0; i < count && decoder.decodePicture(number, audio); ++i) {
        th_ycbcr_buffer planes;
        decoder.picturePlanes(planes);
        for (TheoraOutputMode mode : {TH_BGRX, TH_XYUV})
            writeTheoraPicture(planes, decoder.getPixelFormat(), decoder.getPictureX(), decoder.getPictureY(),
                               decoder.getWidth(), decoder.getHeight(), mode, pixels.data(), decoder.getWidth());
    }
}

} // namespace

void png(Input input) {
    pictureLoader().load(withPngChecksums(input), 0);
}

void webp(Input input) {
    pictureLoader().load(bytesOf(input), 3);
}

void vorbis(Input input) {
    openSound();
    auto files = archiveWith("s", withOggChecksums(input), 0);
    ogg_stream stream(StreamState::Playing, 1.0f, 0.0f, true, "s", false);
    if (!stream.open(0))
        return;
    try {
        for (int i = 0; i < 16 && stream.fillBuffer(stream.buffers[i % ogg_stream::bufferCount]); ++i) {
        }
    } catch (const std::string&) {
    }
    stream.close();
}

void theora(Input input) {
    test::MemoryDataSource source(withOggChecksums(input));
    TheoraOggDecoder decoder(&source);
    std::string error;
    // As the video player sets it.
    decoder.setMaxPictureSize(d3d9::Device::maxTextureSize, d3d9::Device::maxTextureSize);
    if (!decoder.open(error))
        return;
    decoder.setAudioDecoding(true);
    std::vector<std::uint8_t> pixels(std::size_t(decoder.getWidth()) * std::size_t(decoder.getHeight()) * 4);
    decodePictures(decoder, pixels, 16);
    decoder.rewind();
    decodePictures(decoder, pixels, 1);
}

} // namespace vorel::fuzz
