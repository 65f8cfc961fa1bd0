/*
 * Tests the abstract renderer through a recording renderer: how it culls a sprite against the
 * scene rectangle, how it keeps a scene alive, what it draws with no scene, and how compareDepth
 * orders NaN depths. The parametrised cases set a sprite's bounds and visibility on a 1280x720
 * scene and compare the result of testVisibility with the expected CullResult.
 */
#include "scene/Scene.h"
#include "scene/StaticSprite.h"
#include "tests/scene/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vorel::test {
namespace {

// One culling case: its name, which also becomes the test name, the sprite's rectangle and visible
// flag, and the verdict expected for a 1280x720 scene.
struct Bounds {
    const char* what;
    float x, y, width, height;
    bool visible;
    CullResult expected;
};

class Visibility : public ::testing::TestWithParam<Bounds> {};

TEST_P(Visibility, AgainstTheSceneRectangle)
{
    const Bounds& b = GetParam();
    RecordingRenderer renderer;
    const RCRef<Scene> scene(new Scene);
    scene->width = 1280.0f;
    scene->height = 720.0f;
    renderer.setScene(scene.get());
    const RCRef<StaticSprite> s(new StaticSprite("s", "tex"));
    s->setX(b.x);
    s->setY(b.y);
    s->setWidth(b.width);
    s->setHeight(b.height);
    s->setVisible(b.visible);
    s->update(0.0f);
    EXPECT_EQ(renderer.testVisibility(s.get()), b.expected);
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Edges that touch the scene still count as Inside, but a sprite starting at x 1280 is Outside, so
// the right edge is exclusive; x -5 with width 10 spans -5 to 5 and is Partial; a NaN coordinate
// gives Partial rather than Inside or Outside.
INSTANTIATE_TEST_SUITE_P(AbstractRenderer, Visibility,
    ::testing::Values(Bounds{"touchingEdges", 0.0f, 0.0f, 1280.0f, 720.0f, true, CullResult::Inside},
        Bounds{"invisible", 10.0f, 10.0f, 10.0f, 10.0f, false, CullResult::Outside},
        Bounds{"leftOfScene", -10.0f, 10.0f, 10.0f, 10.0f, true, CullResult::Outside},
        Bounds{"justRightOfScene", 1280.0f, 10.0f, 10.0f, 10.0f, true, CullResult::Outside},
        Bounds{"aboveScene", 10.0f, -10.0f, 10.0f, 10.0f, true, CullResult::Outside},
        Bounds{"acrossLeftEdge", -5.0f, 10.0f, 10.0f, 10.0f, true, CullResult::Partial},
        Bounds{"acrossBottomEdge", 5.0f, 715.0f, 10.0f, 10.0f, true, CullResult::Partial},
        Bounds{"coveringScene", -1.0f, -1.0f, 2000.0f, 2000.0f, true, CullResult::Partial},
        Bounds{"nanIsNeverInside", nan, 10.0f, 10.0f, 10.0f, true, CullResult::Partial}),
    [](const ::testing::TestParamInfo<Bounds>& info) { return info.param.what; });

// The renderer holds the only reference, so setting the same scene again must not let the count
// drop to zero in between; setting nullptr at the end releases it.
TEST(AbstractRenderer, SettingTheCurrentSceneAgainKeepsItAlive)
{
    RecordingRenderer renderer;
    Scene* scene = new Scene;
    renderer.setScene(scene);
    EXPECT_EQ(scene->getRefCount(), 1);
    renderer.setScene(scene);
    EXPECT_EQ(renderer.getScene(), scene);
    EXPECT_EQ(scene->getRefCount(), 1);
    renderer.setScene(nullptr);
    EXPECT_EQ(renderer.getScene(), nullptr);
}

TEST(AbstractRenderer, WithoutSceneDrawsAnEmptyFrame)
{
    RecordingRenderer renderer;
    EXPECT_TRUE(renderer.collectFrame().empty());
}

// i % 3 == 0 gives NaN for 22 of the 64 sprites (0, 3, ..., 63), and the rest get distinct depths;
// the first ordered pair checked is list[22] and list[23], the first two non-NaN entries.
TEST(AbstractRenderer, NanDepthSortsLowestWithoutBreakingTheOrder)
{
    std::vector<RCRef<StaticSprite>> sprites;
    std::vector<Drawable*> list;
    for (int i = 0; i < 64; ++i) {
        sprites.emplace_back(new StaticSprite("s", "tex"));
        sprites.back()->setZ(i % 3 == 0 ? nan : static_cast<float>(64 - i));
        list.push_back(sprites.back().get());
    }
    std::sort(list.begin(), list.end(), AbstractRenderer::compareDepth);
    for (int i = 0; i < 22; ++i)
        EXPECT_TRUE(std::isnan(list[i]->getZ()));
    for (std::size_t i = 23; i < list.size(); ++i)
        EXPECT_LT(list[i - 1]->getZ(), list[i]->getZ());
}

} // namespace
} // namespace vorel::test
