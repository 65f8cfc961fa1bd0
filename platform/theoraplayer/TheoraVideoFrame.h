#pragma once
// One decoded picture of a clip: its pixels in the clip's output mode (rows
// of the clip's stride, 4 bytes a pixel) and when it is shown.

#include <cstdint>
#include <memory>

class TheoraVideoFrame {
public:
    // The pixels are left unset until a picture is written into them.
    TheoraVideoFrame(int stride, int height)
        : pixels(std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(stride) * height * 4))
    {
    }

    std::uint8_t* getBuffer() { return pixels.get(); }
    const std::uint8_t* getBuffer() const { return pixels.get(); }
    // Seconds from the start of the pass through the clip the frame belongs to.
    float getTimeToDisplay() const { return timeToDisplay; }
    // The pass through a looping clip: 0 first, one more after each restart.
    int getIteration() const { return iteration; }
    int getFrameNumber() const { return frameNumber; }

    void setTiming(int number, float time, int pass)
    {
        frameNumber = number;
        timeToDisplay = time;
        iteration = pass;
    }

private:
    std::unique_ptr<std::uint8_t[]> pixels;
    float timeToDisplay = 0.0f;
    int iteration = 0;
    int frameNumber = 0;
};
