#pragma once
// One video: its decoder, the ring of pictures the manager's workers decode
// ahead (handing the sound, which the decoder decodes further ahead, to the
// audio interface at once), and the clip's timer. The timer and the frame
// calls belong to the thread that updates the manager; one worker at a time
// decodes.

#include "platform/theoraplayer/TheoraAudioInterface.h"
#include "platform/theoraplayer/TheoraOggDecoder.h"
#include "platform/theoraplayer/TheoraOutputMode.h"
#include "platform/theoraplayer/TheoraVideoFrame.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TheoraVideoManager;

class TheoraVideoClip {
public:
    TheoraVideoClip(const TheoraVideoClip&) = delete;
    TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;
    // Closes the audio interface, then deletes it.
    ~TheoraVideoClip();

    // Advances the timer by dt seconds; with auto-restart the timer wraps at
    // the duration, else it stops there. Without auto-restart, while the
    // sound is heard, the timer keeps within 0.04 s of it: it waits for a
    // sound that lags and skips ahead to one that leads.
    void update(float dt);
    // The newest picture whose time has come, older ones dropped; it stays
    // the clip's until popFrame. Null when none is due.
    TheoraVideoFrame* getNextFrame();
    // Releases the picture getNextFrame returned.
    void popFrame();
    // The oldest decoded picture waiting, due or not; null when none.
    TheoraVideoFrame* getFirstReadyFrame();

    // Wakes the workers: a clip that reached its end restarts.
    void setAutoRestart(bool value);
    // Waits for the worker's current picture, then rewrites the pictures
    // already decoded. Only TH_XYUV to TH_BGRX is supported.
    void setOutputMode(TheoraOutputMode mode);
    TheoraOutputMode getOutputMode() const { return outputMode; }

    // Seconds into the current pass.
    float getTime() const { return time; }
    float getDuration() const { return duration; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Pixels from one row of a picture to the next.
    int getStride() const { return stride; }
    float getFps() const { return decoder.getFps(); }
    int getFrameCount() const { return decoder.getFrameCount(); }
    // The decoder reached the end of a stream it will not restart.
    bool isEndOfStream() const { return endOfStream && !(autoRestart && passHadPicture); }
    TheoraAudioInterface* getAudioInterface() const { return audioInterface; }
    int getPrecachedFrameCount() const { return static_cast<int>(frames.size()); }
    // How far ahead of the picture shown the sound may be handed over: the
    // pictures decoded ahead, the decoder's sound lead and a page of sound.
    double getSoundLeadSeconds() const;
    // Decoded pictures waiting, due or not.
    int getReadyFrameCount();
    const std::string& getName() const { return name; }

private:
    friend class TheoraVideoManager;

    TheoraVideoClip(TheoraVideoManager* manager, TheoraDataSource* source, TheoraOutputMode mode, int precache,
                    bool powerOfTwoStride);
    bool open(std::string& error);
    void setAudioInterface(TheoraAudioInterface* value);
    // Worker side, under the manager's hand-out: whether a picture can be
    // decoded now, and decoding it.
    bool needsDecoding();
    int freeFrameCount();
    void decodeNextFrame();
    bool isDue(int frameIteration, float frameTime) const;

    TheoraVideoManager* manager;
    TheoraDataSource* source;
    std::string name;
    TheoraOggDecoder decoder;
    TheoraOutputMode outputMode;
    std::atomic<bool> autoRestart{false};
    std::atomic<bool> endOfStream{false};
    int width = 0;
    int height = 0;
    int stride = 0;
    int precacheCount;
    // 0: no limit.
    std::size_t maxPrecacheBytes = 0;
    bool powerOfTwoStride;
    float duration = 0.0f;
    TheoraAudioInterface* audioInterface = nullptr;

    // Timer: main thread only.
    float time = 0.0f;
    int iteration = 0;

    // Written by the worker (one at a time): the pass being decoded and
    // whether it yielded a picture yet.
    int decodeIteration = 0;
    std::atomic<bool> passHadPicture{false};
    // Held while a picture is decoded and while the output mode changes.
    std::mutex decodeMutex;

    // Guards the three lists below.
    std::mutex frameMutex;
    std::vector<std::unique_ptr<TheoraVideoFrame>> frames;
    std::vector<TheoraVideoFrame*> freeFrames;
    std::deque<TheoraVideoFrame*> readyFrames;

    // Manager's lock: a worker is decoding this clip; the clip is being
    // destroyed and no worker takes it up again.
    bool assigned = false;
    bool destroying = false;
};
