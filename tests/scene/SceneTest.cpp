/*
 * Checks three scene behaviours: clearing the current scene, looking up sprites by name and kind,
 * and collecting a frame in depth order. Each test builds nodes under the SceneFixture's root()
 * and advances time with step(). It then checks the scene's containers, the reference counts held
 * through RCRef, and what renderer.collectFrame() hands back.
 */
#include "render/TextBlock.h"
#include "scene/AnimatedSprite.h"
#include "scene/StaticSprite.h"
#include "tests/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace vorel::test {
namespace {

// A text block of zero size, so it can sit in scene->textBlocks without any layout.
struct PlainText : TextBlock {
    float getWidth() override { return 0.0f; }
    float getHeight() override { return 0.0f; }
};

using SceneTest = SceneFixture;

TEST_F(SceneTest, ClearEmptiesEverythingButKeepsTheRootAndSize)
{
    // The RCRef outlives the clear, so the sprite's count can be read afterwards; a count of 1
    // then means the scene dropped its own reference.
    const RCRef<StaticSprite> held(new StaticSprite("held", "tex"));
    held->setX(30.0f);
    held->setY(40.0f);
    // A one-second move from x 30 to 130, so step(0.5) leaves it at 30 + 100 × 0.5 = 80.
    held->moveTo(130.0f, 40.0f, 1.0f);
    root().addChild(held.get());
    root().addChild(new StaticSprite("loose", "tex"));
    const RCRef<TextBlock> text(new PlainText);
    scene->textBlocks.emplace_back(text.get());
    scene->tintPoints["a"] = new TintPoint("a");
    const RCRef<Polygon> area(new Polygon);
    scene->areas["floor"] = area.get();
    // The root pointer is kept so the test can show that clearing keeps the same root node rather
    // than making a new one.
    SceneNode* const rootBefore = scene->root.get();
    step(0.5f);

    clearCurrentScene();
    EXPECT_EQ(scene->root.get(), rootBefore);
    EXPECT_TRUE(root().getChildren().empty());
    EXPECT_TRUE(scene->textBlocks.empty());
    EXPECT_TRUE(scene->tintPoints.empty());
    EXPECT_TRUE(scene->areas.empty());
    // A count of 1 means only the test's RCRef is left, so the clear released the scene's
    // references.
    EXPECT_EQ(area->getRefCount(), 1);
    EXPECT_EQ(text->getRefCount(), 1);
    EXPECT_FLOAT_EQ(scene->width, 1280.0f);
    EXPECT_TRUE(renderer.collectFrame().empty());

    // The held sprite keeps its placement and its move; added again it goes on.
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(held->getRefCount(), 1);
    // Still at 80: the clear neither finished nor reset the move, and the controller is still
    // attached.
    EXPECT_FLOAT_EQ(held->getX(), 80.0f);
    ASSERT_EQ(held->getControllers().size(), 1u);
    root().addChild(held.get());
    // The remaining half second adds 50, giving 130. The finished move controller is then gone
    // from the sprite.
    step(0.5f);
    EXPECT_FLOAT_EQ(held->getX(), 130.0f);
    EXPECT_TRUE(held->getControllers().empty());
}

TEST_F(SceneTest, SpriteLookupsFindDirectChildrenOfTheirOwnKind)
{
    const RCRef<StaticSprite> still(new StaticSprite("still", "tex"));
    const RCRef<SceneNode> node(new SceneNode("node"));
    const RCRef<StaticSprite> nested(new StaticSprite("nested", "tex"));
    root().addChild(still.get());
    root().addChild(node.get());
    node->addChild(nested.get());

    EXPECT_EQ(scene->getStaticSprite("still"), still.get());
    // Only direct children of root are searched: "nested" hangs under node, so the lookup gives
    // null.
    EXPECT_EQ(scene->getStaticSprite("nested"), nullptr);
    EXPECT_EQ(scene->getStaticSprite("unknown"), nullptr);
    // A child of another kind is not handed out as the asked kind.
    EXPECT_EQ(scene->getAnimatedSprite("still"), nullptr);
    // A plain SceneNode with a matching name is not returned as a StaticSprite.
    EXPECT_EQ(scene->getStaticSprite("node"), nullptr);
}

TEST_F(SceneTest, FrameIsCollectedInDepthOrder)
{
    // The depths are unsorted and include a negative and a large fractional one, so the collected
    // order has to come from sorting by z and not from insertion order.
    const float depths[] = {5.0f, -1.0f, 10000.5f, 0.0f};
    for (float z : depths) {
        StaticSprite* s = new StaticSprite("s", "tex");
        s->setZ(z);
        root().addChild(s);
    }
    // A zero step adds no time; the frame is collected afterwards.
    step(0.0f);
    std::vector<float> drawn;
    for (Drawable* d : renderer.collectFrame())
        drawn.push_back(d->getZ());
    EXPECT_EQ(drawn, (std::vector<float>{-1.0f, 0.0f, 5.0f, 10000.5f}));
    // Collecting the frame leaves nothing pending in the renderer.
    EXPECT_TRUE(renderer.pending().empty());
}

} // namespace
} // namespace vorel::test
