#pragma once
// A video in the scene: a drawable that plays a Theora entry of the archive.
// It serves the clip's bytes from the entry's place in the archive file, and
// every frame copies the newest decoded picture into its own texture (Y, U, V
// for the effect's conversion, else blue, green, red). The playback manager,
// its workers and the audio factory are shared by all videos and made by the
// first update of any.

#include "platform/theoraplayer/TheoraDataSource.h"
#include "render/ITexture.h"
#include "scene/Drawable.h"

#include <cstdint>
#include <cstdio>
#include <string>

class TheoraVideoClip;
class TheoraVideoFrame;

namespace vorel {

class DesktopDX9TheoraPlayer : public Drawable, public TheoraDataSource {
public:
    // Opens the entry name.ogv at once; the clip and the texture come with
    // the first update. A missing entry, or one that holds no playable video
    // (logged at the first update), gives a video that is done at once and
    // draws nothing.
    DesktopDX9TheoraPlayer(const std::string& name, bool loop);
    ~DesktopDX9TheoraPlayer() override;

    // Updates first when there is no clip yet, so a video added this frame
    // has its picture when drawn.
    void addToRenderList(IRenderer* r) override;
    // Advances all videos once per frame, makes the clip and the texture on
    // first use and copies the picture that is due.
    void update(float dt) override;
    ITexture* getTexture() override { return texture.get(); }
    // The video's texture is its own.
    void setTexture(ITexture*) override {}
    const std::string& getTextureName() override { return name; }

    // Null before the first update.
    TheoraVideoClip* getClip() const { return clip; }
    bool isDone();
    // Seconds into the clip; 0 before the first update.
    float clipTime();

    // The entry as the playback library reads it.
    int read(void* destination, int n) override;
    std::string description() override { return name; }
    void seek(unsigned long offset) override;
    unsigned long size() override { return static_cast<unsigned long>(entrySize); }
    unsigned long tell() override { return static_cast<unsigned long>(position - start); }

private:
    void createClip();
    void createTexture();
    void copyFrame(TheoraVideoFrame* frame);

    RCRef<ITexture> texture;
    TheoraVideoClip* clip = nullptr;
    bool loop;
    // Null when the entry is missing or holds no playable video.
    FILE* file;
    std::int32_t start = 0;
    std::int32_t entrySize = 0;
    std::int32_t position = 0;
};

} // namespace vorel
