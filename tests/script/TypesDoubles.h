#pragma once
// Doubles for the script types' tests: text blocks that count themselves, the
// factory that makes them, a sound, a controller that reports when its
// element is deleted, and a file system with settings of its own.

#include "render/TextFactory.h"
#include "scene/IController.h"
#include "sound/ISound.h"
#include "tests/script/ScriptTestSupport.h"

#include <string>
#include <vector>

namespace vorel::test {

class CountedTextBlock : public TextBlock {
public:
    template <typename... Fields>
    explicit CountedTextBlock(int& live, const Fields&... fields) : TextBlock(fields...), live(live)
    {
        ++live;
    }
    ~CountedTextBlock() override { --live; }
    float getWidth() override { return 200.0f; }
    float getHeight() override { return 40.0f; }

private:
    int& live;
};

// Makes blocks as the real factory fills them; remembers the last one.
class TextFactoryDouble : public TextFactory {
public:
    TextFactoryDouble() { ::textFactory = this; }
    ~TextFactoryDouble() override { ::textFactory = nullptr; }

    TextBlock* createText(const std::string& text, float x, float y, float maxWidth, Align verticalAlignment,
                          Align horizontalAlignment) override
    {
        last = new CountedTextBlock(live, text, x, y, maxWidth, verticalAlignment, horizontalAlignment);
        return last;
    }

    int live = 0;
    TextBlock* last = nullptr;
};

class FinishingSound : public ISound {
public:
    void stop() override { stopped = true; }
    bool get_finished() override { return finished; }

    bool stopped = false;
    bool finished = false;
};

// Never finishes; sets the flag when the element that holds it goes.
class WatchController : public IController {
public:
    explicit WatchController(bool& deleted) : deleted(deleted) {}
    ~WatchController() override { deleted = true; }
    bool update(float) override { return false; }
    ControllerType getType() override { return ControllerType::AlphaNoise; }

private:
    bool& deleted;
};

class SettingsFileSystem : public MainEntryFileSystem {
public:
    using MainEntryFileSystem::MainEntryFileSystem;
    State& getSettings() override { return settings; }
    void saveSettings() override { ++saves; }

    State settings;
    int saves = 0;
};

} // namespace vorel::test
