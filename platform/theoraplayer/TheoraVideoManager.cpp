/*
 * Keeps worker threads decoding pictures ahead for a list of clips, all under one mutex and
 * condition variable. Each worker picks an idle clip with the most free pictures, marks it
 * assigned, decodes one picture outside the lock, then clears the mark and wakes everyone.
 * destroyVideoClip waits on the same condition until the clip is unassigned before deleting it. A
 * new clip is opened on the caller's thread and only then added to the list.
 */
#include "platform/theoraplayer/TheoraVideoManager.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <system_error>

TheoraVideoManager::TheoraVideoManager(int workerCount)
{
    // A count of 0 or less still starts one worker, e.g. -3 gives 1.
    const int wanted = std::max(workerCount, 1);
    workers.reserve(static_cast<std::size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        try {
            workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // The system refuses more threads: the ones started decode alone.
            break;
        }
    }
}

TheoraVideoManager::~TheoraVideoManager()
{
    {
        std::lock_guard lock(mutex);
        // Setting stopping under the lock means a worker between its check and its wait cannot
        // miss the wake-up.
        stopping = true;
    }
    condition.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    // Clips are deleted only after the join, so no worker is still decoding one.
    for (TheoraVideoClip* clip : clips)
        delete clip;
}

void TheoraVideoManager::log(const std::string& line)
{
    if (logFunction)
        logFunction(line);
    else
        std::cerr << line << '\n';
}

TheoraVideoClip* TheoraVideoManager::createVideoClip(TheoraDataSource* source, TheoraOutputMode mode, int precache,
                                                     bool powerOfTwoStride)
{
    if (workers.empty()) {
        log("Video " + source->description() + " cannot be played: no decoding thread could be started");
        return nullptr;
    }
    // A precache of 0 or less takes the default.
    auto* clip = new TheoraVideoClip(this, source, mode, precache > 0 ? precache : defaultPrecached,
                                     powerOfTwoStride);
    clip->decoder.setMaxPictureSize(maxWidth, maxHeight);
    clip->maxPrecacheBytes = maxPrecacheBytes;
    std::string error;
    if (!clip->open(error)) {
        log("Video " + clip->getName() + " cannot be played: " + error);
        delete clip;
        return nullptr;
    }
    // The audio interface is set before the clip joins the list, so no worker decodes sound before
    // it exists.
    if (clip->decoder.hasAudio() && audioFactory) {
        clip->setAudioInterface(audioFactory->createAudioInterface(clip, clip->decoder.getAudioChannels(),
                                                                   clip->decoder.getAudioRate()));
    }
    log("Video " + clip->getName() + ": " + std::to_string(clip->getWidth()) + "x" +
        std::to_string(clip->getHeight()) + ", " + std::to_string(clip->getFrameCount()) + " frames");
    {
        std::lock_guard lock(mutex);
        clips.push_back(clip);
    }
    condition.notify_all();
    return clip;
}

void TheoraVideoManager::destroyVideoClip(TheoraVideoClip* clip)
{
    {
        std::unique_lock lock(mutex);
        clip->destroying = true;
        // While destroying is set, pickClip never takes the clip again, so once assigned clears it
        // stays clear.
        condition.wait(lock, [clip] { return !clip->assigned; });
        std::erase(clips, clip);
    }
    delete clip;
}

void TheoraVideoManager::update(float dt)
{
    std::vector<TheoraVideoClip*> current;
    {
        std::lock_guard lock(mutex);
        // A copy lets the clips update without holding the lock the workers need.
        current = clips;
    }
    for (TheoraVideoClip* clip : current)
        clip->update(dt);
}

void TheoraVideoManager::wakeWorkers()
{
    {
        // Taking the lock puts this notify after any worker's pick-and-wait rather than between
        // them.
        std::lock_guard lock(mutex);
    }
    condition.notify_all();
}

TheoraVideoClip* TheoraVideoManager::pickClip()
{
    TheoraVideoClip* best = nullptr;
    // Starting at 0 skips clips with no free picture; with free counts 0, 3, 3, the first clip
    // with 3 wins.
    int bestFree = 0;
    for (TheoraVideoClip* clip : clips) {
        if (clip->assigned || clip->destroying || !clip->needsDecoding())
            continue;
        const int free = clip->freeFrameCount();
        if (free > bestFree) {
            best = clip;
            bestFree = free;
        }
    }
    return best;
}

void TheoraVideoManager::decodeOrEnd(TheoraVideoClip& clip)
{
    try {
        clip.decodeNextFrame();
    } catch (const std::bad_alloc&) {
        try {
            log("Video " + clip.getName() + " ends here: not enough memory to decode it");
        } catch (const std::bad_alloc&) {
        }
        // The line comes first: a clip seen at its end has logged why.
        clip.passHadPicture = false;
        clip.endOfStream = true;
    }
}

void TheoraVideoManager::work()
{
    std::unique_lock lock(mutex);
    while (!stopping) {
        TheoraVideoClip* clip = pickClip();
        if (!clip) {
            condition.wait(lock);
            continue;
        }
        clip->assigned = true;
        lock.unlock();
        decodeOrEnd(*clip);
        lock.lock();
        clip->assigned = false;
        // This wakes destroyVideoClip's wait and idle workers that may now take this clip.
        condition.notify_all();
    }
}
