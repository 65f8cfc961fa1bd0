#pragma once
// Makes the audio interface of each clip that has a sound stream; the manager
// calls it while it opens such a clip. The clip owns what it returns; null
// leaves the clip silent.

class TheoraAudioInterface;
class TheoraVideoClip;

class TheoraAudioInterfaceFactory {
public:
    virtual TheoraAudioInterface* createAudioInterface(TheoraVideoClip* clip, int channelCount, int frequency) = 0;
    virtual ~TheoraAudioInterfaceFactory() {}
};
