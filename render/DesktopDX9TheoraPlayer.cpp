/*
 * Plays one archive entry through a shared Theora manager. The player is the clip's data source
 * and reads only inside the entry's byte span of the archive file. Its update advances the
 * manager, makes the clip and the texture on first use, and copies each due picture into the
 * texture. The manager is built on first use with one worker per processor and a precache limited
 * by frame count and bytes. It is advanced at most once per core frame, however many videos
 * update.
 */
#include "render/DesktopDX9TheoraPlayer.h"

#include "core/Core.h"
#include "core/ILog.h"
#include "data/IFileSystem.h"
#include "platform/theoraplayer/TheoraVideoManager.h"
#include "platform/win32/Kernel.h"
#include "render/DX9Factory.h"
#include "render/DesktopDX9Renderer.h"
#include "render/DesktopDX9Texture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace vorel {

namespace {

// Shared by every video for the rest of the run; the factory outlives the
// manager, whose clips hold its interfaces.
std::unique_ptr<DX9Factory> audioFactory;
// Declared after the factory, so static destruction ends the manager first.
std::unique_ptr<TheoraVideoManager> videoManager;
// The core frame in which the manager was last advanced.
std::int32_t lastAdvancedFrame = -1;

// The library says why it cannot play a clip, and what each clip it opens holds.
void logLine(const std::string& line)
{
    logger->log(line);
}

TheoraVideoManager& manager()
{
    if (!videoManager) {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        // One worker per reported processor, or one worker if the count reads 0.
        videoManager = std::make_unique<TheoraVideoManager>(std::max<int>(static_cast<int>(info.dwNumberOfProcessors), 1));
        videoManager->setLogFunction(logLine);
        audioFactory = std::make_unique<DX9Factory>();
        videoManager->setAudioInterfaceFactory(audioFactory.get());
        videoManager->setDefaultNumPrecachedFrames(30);
        // 30 pictures of 2048x2048 fit (480 MB); playing such a clip, the game
        // peaks near 650 MB.
        videoManager->setMaxPrecacheBytes(std::size_t{512} << 20);
        // A picture goes into one texture, so it cannot be larger than one.
        D3DCAPS9 caps{};
        IDirect3D9* direct3D = dx9Renderer().direct3D;
        // Without Direct3D or its caps, no picture-size limit is set here.
        if (direct3D && SUCCEEDED(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps)))
            videoManager->setMaxPictureSize(static_cast<int>(caps.MaxTextureWidth),
                                            static_cast<int>(caps.MaxTextureHeight));
    }
    return *videoManager;
}

} // namespace

DesktopDX9TheoraPlayer::DesktopDX9TheoraPlayer(const std::string& name, bool loop)
    : Drawable(name), loop(loop), file(fileSystem->openFile(name, "ogv"))
{
    if (file) {
        // The offset where openFile left the file is taken as the entry's start, and every read
        // and seek is counted from it.
        start = static_cast<std::int32_t>(std::ftell(file));
        entrySize = static_cast<std::int32_t>(fileSystem->getFileSize(name, "ogv"));
        position = start;
    }
}

DesktopDX9TheoraPlayer::~DesktopDX9TheoraPlayer()
{
    // A clip exists only after manager() has built the shared manager, so this call does not
    // create one.
    if (clip)
        manager().destroyVideoClip(clip);
    if (file)
        std::fclose(file);
}

void DesktopDX9TheoraPlayer::addToRenderList(IRenderer* r)
{
    if (!clip)
        update(0.0f);
    if (texture)
        r->addDrawable(this);
}

void DesktopDX9TheoraPlayer::update(float dt)
{
    SceneElement::update(dt);
    if (!file)
        return;
    TheoraVideoManager& videos = manager();
    // Several videos share one manager, so only the first update in a core frame advances it by
    // dt. For example, three videos updating in one frame advance it once.
    if (core->frameCount != lastAdvancedFrame) {
        videos.update(dt);
        lastAdvancedFrame = core->frameCount;
    }
    TheoraVideoFrame* frame = nullptr;
    if (!clip) {
        createClip();
        if (!clip)
            return;
        frame = clip->getNextFrame();
    } else {
        // When the shaders are gone while the flag still asks for the effect, output switches to
        // blue, green, red. Clearing the flag makes this happen once.
        if (getRenderFlag() && !dx9Renderer().shaders) {
            setRenderFlag(false);
            clip->setOutputMode(TH_BGRX);
        }
        frame = clip->getNextFrame();
    }
    if (!texture)
        createTexture();
    if (frame)
        copyFrame(frame);
}

void DesktopDX9TheoraPlayer::createClip()
{
    const bool shaders = dx9Renderer().shaders;
    // Y, U, V output when the effect's shaders can convert it, else blue, green, red.
    clip = manager().createVideoClip(this, shaders ? TH_XYUV : TH_BGRX, 0, false);
    if (!clip) {
        // Not a playable video: done at once, never drawn.
        logger->log("Video " + name + " cannot be played.");
        std::fclose(file);
        file = nullptr;
        return;
    }
    setRenderFlag(shaders);
    clip->setAutoRestart(loop);
    // Waits for the first picture and makes it due.
    for (;;) {
        if (clip->getNextFrame())
            return;
        if (TheoraVideoFrame* waiting = clip->getFirstReadyFrame()) {
            // Advances the clip's clock by the gap to that picture's display time, so the next
            // getNextFrame returns it.
            clip->update(waiting->getTimeToDisplay() - clip->getTime());
            continue;
        }
        if (clip->isEndOfStream() && !clip->getFirstReadyFrame())
            return;
        // Yields 1 ms while the workers decode. This blocks the calling thread until a picture is
        // ready or the stream ends.
        Sleep(1);
    }
}

void DesktopDX9TheoraPlayer::createTexture()
{
    DesktopDX9Renderer& r = dx9Renderer();
    const int width = clip->getWidth();
    const int height = clip->getHeight();
    IDirect3DTexture9* d3dTexture = nullptr;
    {
        std::lock_guard guard(r.deviceLock);
        // A8R8G8B8 for the effect keeps the fourth channel, which the shader reads as V. The
        // managed pool keeps the contents across a device reset.
        if (FAILED(D3DXCreateTexture(r.device, static_cast<UINT>(width), static_cast<UINT>(height), 1, 0,
                                     getRenderFlag() ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                                     &d3dTexture)))
            d3dTexture = nullptr;
    }
    // The picture fills the whole texture, and the texture is not alpha-blended.
    auto* frameTexture = new DesktopDX9Texture(name, width, height, width, height, false);
    texture = frameTexture;
    frameTexture->setD3DTexture(d3dTexture);
}

void DesktopDX9TheoraPlayer::copyFrame(TheoraVideoFrame* frame)
{
    IDirect3DTexture9* d3dTexture = static_cast<DesktopDX9Texture*>(texture.get())->getD3DTexture();
    D3DLOCKED_RECT locked{};
    if (d3dTexture && SUCCEEDED(d3dTexture->LockRect(0, &locked, nullptr, 0))) {
        // Both sides use 4 bytes per pixel. The frame's rows are stride pixels wide and the
        // texture's rows are Pitch bytes wide, so rows are copied one by one. For example, width
        // 640 and stride 672 copy 2560 of every 2688 frame bytes.
        const std::size_t rowBytes = static_cast<std::size_t>(clip->getWidth()) * 4;
        const std::size_t frameRowBytes = static_cast<std::size_t>(clip->getStride()) * 4;
        for (int row = 0; row < clip->getHeight(); ++row)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(row) * locked.Pitch,
                        frame->getBuffer() + row * frameRowBytes, rowBytes);
        d3dTexture->UnlockRect(0);
    }
    // Popped even when the lock failed, so the clip still moves on to the next picture.
    clip->popFrame();
}

bool DesktopDX9TheoraPlayer::isDone()
{
    // Before a clip exists, the video is done only when the file is gone, meaning the entry is
    // missing or unplayable.
    if (!clip)
        return !file;
    if (clip->isEndOfStream() && !clip->getFirstReadyFrame())
        return true;
    return clip->getTime() >= clip->getDuration();
}

float DesktopDX9TheoraPlayer::clipTime()
{
    return clip ? clip->getTime() : 0.0f;
}

int DesktopDX9TheoraPlayer::read(void* destination, int n)
{
    // Bytes left in the entry, so reads never cross into the next archive entry. For example, an
    // entry of 1000 bytes at offset 900 with n 4096 reads at most 100.
    const std::int32_t left = entrySize - (position - start);
    const std::int32_t count = std::min<std::int32_t>(n, left);
    if (count <= 0)
        return 0;
    const std::size_t got = std::fread(destination, 1, static_cast<std::size_t>(count), file);
    position += static_cast<std::int32_t>(got);
    return static_cast<int>(got);
}

void DesktopDX9TheoraPlayer::seek(unsigned long offset)
{
    // Offsets are relative to the entry, so 0 is its first byte.
    position = start + static_cast<std::int32_t>(offset);
    std::fseek(file, position, SEEK_SET);
}

} // namespace vorel
