/*
 * Plays a clip from a pool of frames allocated by open. decodeNextFrame moves a free frame through
 * the decoder into the ready queue and queues the sound read ahead. update advances the time, and
 * getNextFrame and popFrame take frames and return them to the free list. frameMutex guards both
 * lists, and decodeMutex keeps decoding apart from output-mode changes.
 */
#include "platform/theoraplayer/TheoraVideoClip.h"

#include "platform/theoraplayer/TheoraPixels.h"
#include "platform/theoraplayer/TheoraVideoManager.h"

#include <algorithm>
#include <bit>
#include <new>

namespace {

// How far the pictures may run from the sound being heard before they wait
// for it or skip ahead to it.
constexpr float soundSlack = 0.04f;

} // namespace

TheoraVideoClip::TheoraVideoClip(TheoraVideoManager* manager, TheoraDataSource* source, TheoraOutputMode mode,
                                 int precache, bool powerOfTwoStride)
    : manager(manager), source(source), name(source->description()), decoder(source), outputMode(mode),
      precacheCount(precache), powerOfTwoStride(powerOfTwoStride)
{
}

TheoraVideoClip::~TheoraVideoClip()
{
    // The clip owns the interface it was given: it is closed and then deleted.
    if (audioInterface) {
        audioInterface->close();
        delete audioInterface;
    }
}

bool TheoraVideoClip::open(std::string& error)
{
    if (!decoder.open(error))
        return false;
    width = decoder.getWidth();
    height = decoder.getHeight();
    // A power-of-two stride rounds the row up, so width 640 gives 1024 pixels, and the pool costs
    // precacheCount * stride * height * 4 bytes.
    stride = powerOfTwoStride ? static_cast<int>(std::bit_ceil(static_cast<unsigned>(width))) : width;
    duration = static_cast<float>(decoder.getFrameCount()) / decoder.getFps();
    const std::size_t precacheBytes = static_cast<std::size_t>(precacheCount) * stride * height * 4;
    const std::string pictureSize = std::to_string(width) + "x" + std::to_string(height);
    if (maxPrecacheBytes > 0 && precacheBytes > maxPrecacheBytes) {
        error = std::to_string(precacheCount) + " precached pictures of " + pictureSize + " need " +
            std::to_string(precacheBytes) + " bytes, more than " + std::to_string(maxPrecacheBytes);
        return false;
    }
    try {
        for (int i = 0; i < precacheCount; ++i) {
            frames.push_back(std::make_unique<TheoraVideoFrame>(stride, height));
            freeFrames.push_back(frames.back().get());
        }
    } catch (const std::bad_alloc&) {
        // freeFrames holds raw pointers into frames, so it is emptied before the frames are freed.
        freeFrames.clear();
        frames.clear();
        error = std::to_string(precacheCount) + " pictures of " + pictureSize + " cannot be allocated";
        return false;
    }
    return true;
}

double TheoraVideoClip::getSoundLeadSeconds() const
{
    constexpr double pageSeconds = 1.0;
    // A precached count of 8 at 25 fps gives 9 / 25 + 1.5 + 1.0 = 2.86 seconds.
    return (getPrecachedFrameCount() + 1) / static_cast<double>(getFps()) + TheoraOggDecoder::soundLeadSeconds +
        pageSeconds;
}

void TheoraVideoClip::setAudioInterface(TheoraAudioInterface* value)
{
    audioInterface = value;
    decoder.setAudioDecoding(value != nullptr);
}

void TheoraVideoClip::update(float dt)
{
    const float previous = time;
    time += dt;
    float heard = 0.0f;
    if (!autoRestart && audioInterface && audioInterface->getHeardTime(heard))
        time = std::clamp(time, heard - soundSlack, std::max(previous, heard + soundSlack));
    if (autoRestart) {
        // The duration check keeps a zero-length clip from looping forever. Each wrap starts a new
        // iteration, so older frames become due at once.
        while (duration > 0.0f && time >= duration) {
            time -= duration;
            ++iteration;
        }
    } else if (duration > 0.0f && time > duration) {
        time = duration;
    }
    if (!autoRestart && audioInterface)
        audioInterface->setShownTime(time);
}

void TheoraVideoClip::setAutoRestart(bool value)
{
    autoRestart = value;
    manager->wakeWorkers();
}

bool TheoraVideoClip::isDue(int frameIteration, float frameTime) const
{
    return frameIteration < iteration || (frameIteration == iteration && frameTime <= time);
}

TheoraVideoFrame* TheoraVideoClip::getNextFrame()
{
    bool dropped = false;
    TheoraVideoFrame* frame = nullptr;
    {
        std::lock_guard lock(frameMutex);
        // Each due frame except the last due one goes back to the free list, and that last one is
        // returned without being removed until popFrame. At time 1.05, frames at 1.00, 1.04 and
        // 1.08 drop 1.00 and return 1.04.
        while (!readyFrames.empty() && isDue(readyFrames.front()->getIteration(), readyFrames.front()->getTimeToDisplay())) {
            if (readyFrames.size() > 1 &&
                isDue(readyFrames[1]->getIteration(), readyFrames[1]->getTimeToDisplay())) {
                freeFrames.push_back(readyFrames.front());
                readyFrames.pop_front();
                dropped = true;
                continue;
            }
            frame = readyFrames.front();
            break;
        }
    }
    // Workers are woken after the lock is released, since dropped frames leave room to decode.
    if (dropped)
        manager->wakeWorkers();
    return frame;
}

void TheoraVideoClip::popFrame()
{
    {
        std::lock_guard lock(frameMutex);
        if (readyFrames.empty())
            return;
        freeFrames.push_back(readyFrames.front());
        readyFrames.pop_front();
    }
    manager->wakeWorkers();
}

TheoraVideoFrame* TheoraVideoClip::getFirstReadyFrame()
{
    std::lock_guard lock(frameMutex);
    return readyFrames.empty() ? nullptr : readyFrames.front();
}

int TheoraVideoClip::getReadyFrameCount()
{
    std::lock_guard lock(frameMutex);
    return static_cast<int>(readyFrames.size());
}

void TheoraVideoClip::setOutputMode(TheoraOutputMode mode)
{
    bool dropped = false;
    {
        // Taking decodeMutex before frameMutex, as decodeNextFrame does, keeps any picture from
        // being written in the old mode.
        std::lock_guard decodeLock(decodeMutex);
        if (mode == outputMode)
            return;
        std::lock_guard lock(frameMutex);
        // Only XYUV to BGRX can be converted in place; any other change discards the ready frames.
        if (outputMode == TH_XYUV && mode == TH_BGRX) {
            for (TheoraVideoFrame* frame : readyFrames)
                convertXyuvToBgrx(frame->getBuffer(), static_cast<std::size_t>(stride) * height);
        } else {
            freeFrames.insert(freeFrames.end(), readyFrames.begin(), readyFrames.end());
            readyFrames.clear();
            dropped = true;
        }
        outputMode = mode;
    }
    if (dropped)
        manager->wakeWorkers();
}

int TheoraVideoClip::freeFrameCount()
{
    std::lock_guard lock(frameMutex);
    return static_cast<int>(freeFrames.size());
}

bool TheoraVideoClip::needsDecoding()
{
    // passHadPicture stops auto-restart from rewinding a stream whose last pass gave no picture.
    return (!endOfStream || (autoRestart && passHadPicture)) && freeFrameCount() > 0;
}

void TheoraVideoClip::decodeNextFrame()
{
    std::lock_guard decodeLock(decodeMutex);
    TheoraVideoFrame* frame;
    {
        std::lock_guard lock(frameMutex);
        if (freeFrames.empty())
            return;
        frame = freeFrames.back();
        freeFrames.pop_back();
    }
    std::vector<TheoraAudioPacket> audio;
    int number = 0;
    bool decoded = false;
    bool atEnd = endOfStream;
    // At the end of the stream, auto-restart rewinds and tries again within this call. A pass that
    // gives no picture ends the loop.
    for (;;) {
        if (!atEnd) {
            decoded = decoder.decodePicture(number, audio);
            if (decoded) {
                passHadPicture = true;
                break;
            }
            atEnd = true;
        }
        if (!autoRestart || !passHadPicture)
            break;
        decoder.rewind();
        ++decodeIteration;
        endOfStream = false;
        passHadPicture = false;
        atEnd = false;
    }
    endOfStream = atEnd;
    if (decoded) {
        th_ycbcr_buffer planes;
        decoder.picturePlanes(planes);
        writeTheoraPicture(planes, decoder.getPixelFormat(), decoder.getPictureX(), decoder.getPictureY(), width,
                           height, outputMode, frame->getBuffer(), stride);
        // A frame's display time is its number over the rate: frame 45 at 30 fps is shown at 1.5 s
        // into its iteration.
        frame->setTiming(number, static_cast<float>(number) / decoder.getFps(), decodeIteration);
    }
    {
        std::lock_guard lock(frameMutex);
        if (decoded)
            readyFrames.push_back(frame);
        else
            freeFrames.push_back(frame);
    }
    // Handed over at once, in order under the decode lock: the sound thread
    // has the sound the decoder read ahead of the pictures.
    if (audioInterface) {
        for (TheoraAudioPacket& packet : audio)
            audioInterface->queueSamples(packet.samples.data(), static_cast<int>(packet.samples.size()));
    }
}
