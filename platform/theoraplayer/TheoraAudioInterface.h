#pragma once
// Receives a clip's decoded sound. The manager's update hands it the samples
// (interleaved floats in [-1, 1]) on the thread that calls the update; close
// comes when the clip is destroyed, after which the clip deletes the interface.

class TheoraVideoClip;

class TheoraAudioInterface {
public:
    TheoraAudioInterface(TheoraVideoClip* owner, int channelCount, int frequency)
        : frequency(frequency), channelCount(channelCount), clip(owner)
    {
    }
    TheoraAudioInterface(const TheoraAudioInterface&) = delete;
    TheoraAudioInterface& operator=(const TheoraAudioInterface&) = delete;
    virtual ~TheoraAudioInterface() {}

    // count is the number of floats, all channels together.
    virtual void queueSamples(float* samples, int count) = 0;
    virtual void close() = 0;

    int getFrequency() const { return frequency; }
    int getChannelCount() const { return channelCount; }
    TheoraVideoClip* getClip() const { return clip; }

protected:
    int frequency;
    int channelCount;
    TheoraVideoClip* clip;
};
