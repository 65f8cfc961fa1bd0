#pragma once
// Owns the video clips and the worker threads that decode their pictures
// ahead: each worker takes the clip with the most free pictures that no other
// worker is decoding and decodes one picture of it, handing the sound decoded
// on the way to the clip's audio interface. update advances every clip's timer.

#include "platform/theoraplayer/TheoraAudioInterfaceFactory.h"
#include "platform/theoraplayer/TheoraDataSource.h"
#include "platform/theoraplayer/TheoraOutputMode.h"
#include "platform/theoraplayer/TheoraVideoClip.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TheoraVideoManager {
public:
    using LogFunction = void (*)(const std::string& line);

    // Starts workerCount workers (at least 1), or as many as the system lets
    // start; without any, no clip can be played.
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
    // Clips whose precached pictures together need more bytes cannot be
    // played; 0 sets no limit.
    void setMaxPrecacheBytes(std::size_t bytes) { maxPrecacheBytes = bytes; }
    // The workers that started.
    int getWorkerCount() const { return static_cast<int>(workers.size()); }

    // Opens the clip from the source (read at once on this thread, later by
    // the workers); precache 0 takes the default. Null, with a log line, when
    // no worker started, the source holds no playable Theora stream, its
    // picture is larger than the limit, its precached pictures pass the byte
    // limit or they cannot be allocated.
    TheoraVideoClip* createVideoClip(TheoraDataSource* source, TheoraOutputMode mode, int precache = 0,
                                     bool powerOfTwoStride = false);
    // No worker takes the clip up again; waits for the picture a worker may be
    // decoding, then removes the clip and deletes it.
    void destroyVideoClip(TheoraVideoClip* clip);
    // Advances every clip by dt.
    void update(float dt);

    // Called by clips when pictures are freed.
    void wakeWorkers();

private:
    void work();
    // Decodes the clip's next picture; a clip that runs out of memory there
    // ends where it is, with a line.
    void decodeOrEnd(TheoraVideoClip& clip);
    TheoraVideoClip* pickClip();
    void log(const std::string& line);

    LogFunction logFunction = nullptr;
    TheoraAudioInterfaceFactory* audioFactory = nullptr;
    int defaultPrecached = 8;
    int maxWidth = 0;
    int maxHeight = 0;
    std::size_t maxPrecacheBytes = 0;

    // Guards clips, each clip's assigned and destroying flags, and stopping.
    std::mutex mutex;
    std::condition_variable condition;
    std::vector<TheoraVideoClip*> clips;
    bool stopping = false;
    std::vector<std::thread> workers;
};
