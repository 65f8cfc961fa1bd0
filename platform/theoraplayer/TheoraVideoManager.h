#pragma once
// Owns the video clips and the worker threads that decode their pictures
// ahead: each worker takes the clip with the most free pictures that no other
// worker is decoding and decodes one picture of it. update advances every
// clip's timer and hands each clip's due sound to its audio interface.

#include "platform/theoraplayer/TheoraAudioInterfaceFactory.h"
#include "platform/theoraplayer/TheoraDataSource.h"
#include "platform/theoraplayer/TheoraOutputMode.h"
#include "platform/theoraplayer/TheoraVideoClip.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TheoraVideoManager {
public:
    using LogFunction = void (*)(const std::string& line);

    explicit TheoraVideoManager(int workerCount = 1);
    TheoraVideoManager(const TheoraVideoManager&) = delete;
    TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;
    // Stops and joins the workers, then destroys the clips left.
    ~TheoraVideoManager();

    // Log lines go to standard error until a function is set.
    void setLogFunction(LogFunction function) { logFunction = function; }
    // Not owned.
    void setAudioInterfaceFactory(TheoraAudioInterfaceFactory* factory) { audioFactory = factory; }
    void setDefaultNumPrecachedFrames(int count) { defaultPrecached = count; }
    // Clips whose picture is larger cannot be played; 0 sets no limit.
    void setMaxPictureSize(int width, int height)
    {
        maxWidth = width;
        maxHeight = height;
    }
    int getWorkerCount() const { return static_cast<int>(workers.size()); }

    // Opens the clip from the source (read at once on this thread, later by
    // the workers); precache 0 takes the default. Null, with a log line, when
    // the source holds no playable Theora stream, its picture is larger than
    // the limit or its pictures cannot be allocated.
    TheoraVideoClip* createVideoClip(TheoraDataSource* source, TheoraOutputMode mode, int precache = 0,
                                     bool powerOfTwoStride = false);
    // Waits until no worker decodes the clip, removes it and deletes it.
    void destroyVideoClip(TheoraVideoClip* clip);
    // Advances every clip by dt and hands over its due sound.
    void update(float dt);

    // Called by clips when pictures are freed.
    void wakeWorkers();

private:
    void work();
    TheoraVideoClip* pickClip();
    void log(const std::string& line);

    LogFunction logFunction = nullptr;
    TheoraAudioInterfaceFactory* audioFactory = nullptr;
    int defaultPrecached = 8;
    int maxWidth = 0;
    int maxHeight = 0;

    // Guards clips, each clip's assigned flag and stopping.
    std::mutex mutex;
    std::condition_variable condition;
    std::vector<TheoraVideoClip*> clips;
    bool stopping = false;
    std::vector<std::thread> workers;
};
