#pragma once
// Receives a clip's decoded sound. The worker that decodes the clip hands it
// the samples (one or two interleaved channels of floats in [-1, 1]) in order
// as it decodes; close comes when the clip is destroyed, after which the clip
// deletes the interface.
// A clip that does not loop keeps its pictures to the sound being heard.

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
    // Seconds into the samples handed over that are being heard now; false
    // while that is not known (the sound is not playing).
    virtual bool getHeardTime(float& /*seconds*/) { return false; }
    // The clip's time after each update while it keeps to its sound.
    virtual void setShownTime(float /*seconds*/) {}

    int getFrequency() const { return frequency; }
    int getChannelCount() const { return channelCount; }
    TheoraVideoClip* getClip() const { return clip; }

protected:
    int frequency;
    int channelCount;
    TheoraVideoClip* clip;
};
