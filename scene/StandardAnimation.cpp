/*
 * Plays a list of timed texture frames read from an "anm" document, either looping or once. Update
 * advances the time, moves the current frame to the one that contains it, and requests the
 * textures of the current and next frames when the frame changes. The changed flag, set by seeks
 * and state calls, makes the next update report a change even without a frame move.
 */
#include "scene/StandardAnimation.h"

#include "data/IFileSystem.h"
#include "render/IRenderer.h"
#include "scene/AnimationDocument.h"

#include <cmath>

namespace vorel {

StandardAnimation::StandardAnimation(const std::string& name) : name(name)
{
    const std::string text = fileSystem->getFile(name, "anm");
    // An empty text leaves an animation with no frames, which update and setFrame tolerate.
    if (text.empty())
        return;
    const AnimationDocument document = parseAnimationDocument(name, text);
    loop = document.loop;
    float start = 0.0f;
    for (const AnimationDocument::Frame& frameEntry : document.frames) {
        frames.emplace_back(frameEntry.name, frameEntry.duration, start);
        // Start times accumulate: durations 0.1, 0.2 and 0.3 start at 0, 0.1 and 0.3, and the
        // length is 0.6.
        start += frameEntry.duration;
    }
    playing = document.play;
    length = start;
    changed = true;
    if (frames.size() < 2)
        finished = true;
}

const std::string& StandardAnimation::getTextureName()
{
    return frames[frame].getName();
}

bool StandardAnimation::takeChanged()
{
    const bool wasChanged = changed;
    changed = false;
    return wasChanged;
}

void StandardAnimation::requestFrame(int index)
{
    renderer->requestTexture(frames[index].getName(), false);
}

bool StandardAnimation::seekTime()
{
    // Without a positive length or a finite time no frame can contain it.
    if (!(length > 0.0f) || !std::isfinite(time))
        return false;
    bool moved = false;
    while (!frames[frame].contains(time)) {
        frame = (frame + 1) % frameCount();
        // Time wraps into [0, length): with length 0.6, a time of 0.7 becomes 0.1, and -0.1
        // becomes 0.5 after the negative adjustment.
        double wrapped = std::fmod(static_cast<double>(time), static_cast<double>(length));
        if (wrapped < 0.0)
            wrapped += length;
        time = static_cast<float>(wrapped);
        if (!loop)
            finished = time >= length;
        moved = true;
    }
    return moved;
}

bool StandardAnimation::update(float dt)
{
    if (frames.empty())
        return takeChanged();
    return loop ? updateLooping(dt) : updateOnce(dt);
}

bool StandardAnimation::updateLooping(float dt)
{
    if (playing)
        time += dt;
    if (seekTime()) {
        requestFrame(frame);
        requestFrame((frame + 1) % frameCount());
        // The frame move itself is the reported change, so any pending flag is consumed as well.
        changed = false;
        return true;
    }
    return takeChanged();
}

bool StandardAnimation::updateOnce(float dt)
{
    const int last = frameCount() - 1;
    if (frame == last) {
        if (playing)
            time += dt;
        finished = time >= length;
        return takeChanged();
    }
    if (playing)
        time += dt;
    bool advanced = false;
    // A large dt can pass several frames at once; running past the last frame pins the animation
    // there and marks it finished.
    while (time >= frames[frame].getStart() + frames[frame].getDuration()) {
        ++frame;
        advanced = true;
        if (frame == frameCount()) {
            finished = true;
            frame = last;
            break;
        }
    }
    if (advanced) {
        requestFrame(frame);
        if (frame != last)
            requestFrame(frame + 1);
        changed = false;
        return true;
    }
    return takeChanged();
}

void StandardAnimation::setTime(float t)
{
    if (frames.size() >= 2) {
        time = t;
        seekTime();
    }
    changed = true;
}

void StandardAnimation::setFrame(int index)
{
    if (frames.empty())
        return;
    const int n = frameCount();
    // The double modulo maps negative indices too: index -1 with 3 frames gives frame 2.
    frame = (index % n + n) % n;
    time = frames[frame].getStart();
    if (!loop)
        finished = time >= length;
    changed = true;
}

void StandardAnimation::play()
{
    playing = true;
    // Playing a finished one-shot animation rewinds it to the first frame.
    if (!loop && finished) {
        setFrame(0);
        finished = false;
        changed = true;
    }
}

void StandardAnimation::finish()
{
    if (frames.empty())
        return;
    time = length;
    frame = frameCount() - 1;
    finished = true;
    changed = true;
}

void StandardAnimation::precache()
{
    const int n = frameCount();
    // A looping animation requests every frame, starting from the current one and wrapping; a
    // one-shot requests only the frames from the current one to its end.
    if (loop) {
        for (int i = 0; i < n; ++i)
            requestFrame((frame + i) % n);
    } else {
        for (int i = frame; i < n; ++i)
            requestFrame(i);
    }
}

void prefetchAnimation(const std::string& name)
{
    const RCRef<StandardAnimation> animation(new StandardAnimation(name));
    animation->precache();
}

} // namespace vorel
