/*
 * Each double puts itself into its global pointer (renderer, textFactory, soundSystem) when
 * constructed and restores the previous value when destroyed. The replacement therefore lasts
 * exactly as long as the double, and doubles must be destroyed in reverse order of construction to
 * restore each global correctly. WindowRenderer keeps window settings as plain fields and logs
 * texture requests. UnlaidTextFactory makes zero-size text blocks. RecordingSoundSystem turns each
 * call into one text line and returns a single preset sound.
 */
#pragma once
// Doubles of the subsystems the script's global functions reach that the
// script tests isolate: the window half of the renderer (the scene half is
// the real one) and the sound system, which record what scripts asked of them.

#include "render/AbstractRenderer.h"
#include "render/TextBlock.h"
#include "render/TextFactory.h"
#include "sound/ISound.h"
#include "sound/ISoundSystem.h"

#include <sstream>
#include <string>
#include <vector>

namespace vorel::test {

class WindowRenderer : public AbstractRenderer {
public:
    // The global renderer is saved before this object replaces it; the destructor puts it back.
    WindowRenderer() : previous(renderer) { renderer = this; }
    ~WindowRenderer() override { renderer = previous; }

    bool init() override { return true; }
    void shutdown() override {}
    // Nothing is drawn; a frame only empties the draw list.
    void drawFrame() override { drawList.clear(); }
    // No texture is ever loaded, so every lookup gives null.
    ITexture* getTexture(const std::string&, bool) override { return nullptr; }
    void setFullscreen(bool value) override { fullscreen = value; }
    bool isFullscreen() override { return fullscreen; }
    void setCursorVisible(bool value) override { cursorVisible = value; }
    bool isCursorVisible() override { return cursorVisible; }
    int getMouseX() override { return mouseX; }
    int getMouseY() override { return mouseY; }
    // Each name is appended in call order and duplicates are kept, so tests can check both which
    // textures were asked for and how often.
    void requestTexture(const std::string& name, bool) override { requested.push_back(name); }

    // Public so tests can set the mouse position beforehand and read the fullscreen and cursor
    // state the script left.
    bool fullscreen = false;
    bool cursorVisible = true;
    int mouseX = 0;
    int mouseY = 0;
    std::vector<std::string> requested;

private:
    IRenderer* previous;
};

// Reports zero width and height, so no layout happens.
class UnlaidText : public TextBlock {
public:
    using TextBlock::TextBlock;
    float getWidth() override { return 0.0f; }
    float getHeight() override { return 0.0f; }
};

// Makes blocks that are never laid out.
class UnlaidTextFactory : public TextFactory {
public:
    UnlaidTextFactory() : previous(textFactory) { textFactory = this; }
    ~UnlaidTextFactory() override { textFactory = previous; }

    TextBlock* createText(const std::string& text, float x, float y, float maxWidth, Align verticalAlignment,
                          Align horizontalAlignment) override
    {
        return new UnlaidText(text, x, y, maxWidth, verticalAlignment, horizontalAlignment);
    }

private:
    TextFactory* previous;
};

class SoundDouble : public ISound {
public:
    void stop() override { stopped = true; }
    // Finished exactly when stop() has been called.
    bool get_finished() override { return stopped; }

    bool stopped = false;
};

// Every call as one line of its name and arguments. playSound hands out
// sound, or null when audio is unavailable.
class RecordingSoundSystem : public ISoundSystem {
public:
    RecordingSoundSystem() : previous(soundSystem) { soundSystem = this; }
    ~RecordingSoundSystem() override { soundSystem = previous; }

    // Hands out the preset sound; while it is null, the script receives a null handle.
    RCRef<ISound> playSound(const std::string& name, float volume, bool loop, bool acoustics) override
    {
        record("playSound", name, volume, loop, acoustics);
        return sound;
    }
    void playMusic(const std::string& name, float fadeTime, float volume, bool loop) override
    {
        record("playMusic", name, fadeTime, volume, loop);
    }
    void stopMusic(float fadeTime) override { record("stopMusic", fadeTime); }
    void dimMusic(float level) override { record("dimMusic", level); }
    void setMusicVolume(float volume) override { record("setMusicVolume", volume); }
    void setAudioVolume(float volume) override { record("setAudioVolume", volume); }
    void setReverbDensity(float value) override { record("setReverbDensity", value); }
    void setReverbDiffusion(float value) override { record("setReverbDiffusion", value); }
    void setReverbGain(float value) override { record("setReverbGain", value); }
    void setReverbGainHf(float value) override { record("setReverbGainHf", value); }
    void setReverbDecayTime(float value) override { record("setReverbDecayTime", value); }
    void setReverbDecayHfRatio(float value) override { record("setReverbDecayHfRatio", value); }
    void setReverbReflectionsGain(float value) override { record("setReverbReflectionsGain", value); }
    void setReverbReflectionsDelay(float value) override { record("setReverbReflectionsDelay", value); }
    void setReverbLateReverbGain(float value) override { record("setReverbLateReverbGain", value); }
    void setReverbLateReverbDelay(float value) override { record("setReverbLateReverbDelay", value); }

    // Set by the test, which keeps its own reference to the sound.
    ISound* sound = nullptr;
    std::vector<std::string> calls;

private:
    // Writes the name and then each argument after a space, using the stream's default formatting.
    // Bools print as 1 or 0 and floats without trailing zeros, so ("playSound", "a", 0.5f, true,
    // true) gives "playSound a 0.5 1 1".
    template <typename... Values>
    void record(const char* name, const Values&... values)
    {
        std::ostringstream line;
        line << name;
        ((line << ' ' << values), ...);
        calls.push_back(line.str());
    }

    ISoundSystem* previous;
};

} // namespace vorel::test
