#pragma once
// A window-free renderer for scene tests: it records texture requests and the
// draw list of every frame, and hands out one plain texture per name.

#include "core/RCBase.h"
#include "render/AbstractRenderer.h"
#include "render/ITexture.h"
#include "scene/Drawable.h"

#include <map>
#include <string>
#include <vector>

namespace vorel::test {

class RecordingRenderer : public AbstractRenderer {
public:
    RecordingRenderer() { ::renderer = this; }
    ~RecordingRenderer() override { ::renderer = nullptr; }

    bool init() override { return true; }
    void shutdown() override {}
    void drawFrame() override
    {
        frames.push_back(drawList);
        drawList.clear();
    }
    ITexture* getTexture(const std::string& name, bool) override
    {
        RCRef<ITexture>& texture = textures[name];
        if (!texture)
            texture = new ITexture;
        return texture.get();
    }
    void requestTexture(const std::string& name, bool) override { requests.push_back(name); }
    void setFullscreen(bool) override {}
    bool isFullscreen() override { return false; }
    void setCursorVisible(bool) override {}
    bool isCursorVisible() override { return false; }
    int getMouseX() override { return 0; }
    int getMouseY() override { return 0; }

    // Collects the current scene as the frame does and returns the draw list.
    std::vector<Drawable*> collectFrame()
    {
        update(0.0f);
        return frames.back();
    }
    const std::vector<Drawable*>& pending() const { return drawList; }

    std::vector<std::string> requests;
    std::vector<std::vector<Drawable*>> frames;
    std::map<std::string, RCRef<ITexture>> textures;
};

} // namespace vorel::test
