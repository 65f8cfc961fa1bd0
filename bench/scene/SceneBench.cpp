// One frame of the scene for 10,000 sprites in 100 nodes: the scene module's
// update, then the renderer's collection and depth sort.

#include "scene/SceneModule.h"
#include "scene/StaticSprite.h"
#include "tests/scene/RecordingRenderer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vorel;

// Collects and sorts like the real renderer, then drops the list.
class CollectingRenderer : public test::RecordingRenderer {
public:
    void drawFrame() override
    {
        collected = drawList.size();
        drawList.clear();
    }
    std::size_t collected = 0;
};

struct Frame {
    Frame()
    {
        scene->root = new SceneNode("RootNode");
        scene->width = 1280.0f;
        scene->height = 720.0f;
        renderer.setScene(scene.get());
        module.addScene(scene.get());
        // A 10x10 grid of nodes reaching past the right and bottom edges, so
        // some are wholly inside, some partly and some outside.
        for (int n = 0; n < 100; ++n) {
            SceneNode* node = new SceneNode("node");
            node->setX(static_cast<float>(n % 10) * 150.0f);
            node->setY(static_cast<float>(n / 10) * 90.0f);
            scene->root->addChild(node);
            for (int s = 0; s < 100; ++s) {
                StaticSprite* sprite = new StaticSprite("sprite", "texture");
                sprite->setX(static_cast<float>(s % 10) * 12.0f);
                sprite->setY(static_cast<float>(s / 10) * 7.0f);
                sprite->setWidth(20.0f);
                sprite->setHeight(20.0f);
                sprite->setZ(static_cast<float>((n * 37 + s * 11) % 101));
                node->addChild(sprite);
                sprites.push_back(sprite);
            }
        }
        module.update(0.016f);
    }

    void run(benchmark::State& state, bool moving, bool collecting)
    {
        for (auto _ : state) {
            if (moving) {
                for (StaticSprite* sprite : sprites)
                    sprite->move(0.0f, 0.0f);
            }
            module.update(0.016f);
            if (collecting)
                renderer.update(0.016f);
            benchmark::DoNotOptimize(renderer.collected);
        }
        state.counters["drawn"] = static_cast<double>(renderer.collected);
    }

    CollectingRenderer renderer;
    SceneModule module;
    RCRef<Scene> scene{new Scene};
    std::vector<StaticSprite*> sprites;
};

// Arguments: every sprite moved before the frame (0 or 1), the renderer's
// collection and sort included (0 or 1).
void sceneFrame(benchmark::State& state)
{
    Frame().run(state, state.range(0) != 0, state.range(1) != 0);
}

} // namespace

BENCHMARK(sceneFrame)->ArgNames({"moved", "collected"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
