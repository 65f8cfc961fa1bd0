/*
 * Tests how scene elements are placed, how nodes hold and move their children, and how the
 * renderer collects what is drawn. A child's world position, size and bounds come from its
 * parent's placement and scale. Changes wait for the next update, except that addChild places a
 * child at once. Nodes refuse to contain themselves, even across chains of hundreds of thousands
 * of nodes. In collection, a node wholly on screen adds its visible subtree without further tests,
 * while one partly off screen tests each child. Invisible nodes hide their subtrees, and releasing
 * a deep chain keeps whatever is still held.
 */
#include "core/ILog.h"
#include "scene/SceneNode.h"
#include "scene/StaticSprite.h"
#include "tests/data/DataTestSupport.h"
#include "tests/scene/NodeChain.h"
#include "tests/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vorel::test {
namespace {

// Builds a sprite whose name is also its texture name, with a 10x10 default size; the test gets
// back a handle holding one reference.
RCRef<StaticSprite> sprite(const std::string& name, float x, float y, float width = 10.0f, float height = 10.0f)
{
    RCRef<StaticSprite> s(new StaticSprite(name, name));
    s->setX(x);
    s->setY(y);
    s->setWidth(width);
    s->setHeight(height);
    return s;
}

TEST(SceneElement, WithoutParentWorldPlacementIsLocal)
{
    // A 4x2 sprite scaled by 3 and 0.5 has a world size of 12x1.
    const RCRef<StaticSprite> s = sprite("s", 7.0f, 8.0f, 4.0f, 2.0f);
    s->setScaleX(3.0f);
    s->setScaleY(0.5f);
    s->update(0.0f);
    EXPECT_EQ(s->getWorldPosition(), glm::vec2(7.0f, 8.0f));
    EXPECT_EQ(s->getWorldScale(), glm::vec2(3.0f, 0.5f));
    EXPECT_EQ(s->getWorldSize(), glm::vec2(12.0f, 1.0f));
    // After update the element is no longer marked dirty.
    EXPECT_FALSE(s->isDirty());
}

TEST(SceneElement, ChildIsPlacedThroughItsScaledParentAtOnce)
{
    const RCRef<SceneNode> node(new SceneNode("node"));
    node->setX(100.0f);
    node->setScaleX(2.0f);
    node->update(0.0f);
    // The parent sits at x 100 with scale 2: world x = 100 + 10×2 = 120, width = 30×2 = 60, minX =
    // 120 − 5×2 = 110 and maxX = 110 + 60 = 170.
    const RCRef<StaticSprite> child = sprite("child", 10.0f, 0.0f, 30.0f);
    child->setOffsetX(5.0f);
    node->addChild(child.get());
    // addChild places the child without waiting for an update.
    EXPECT_FLOAT_EQ(child->getWorldPosition().x, 120.0f);
    EXPECT_FLOAT_EQ(child->getWorldSize().x, 60.0f);
    EXPECT_FLOAT_EQ(child->getMinX(), 110.0f);
    EXPECT_FLOAT_EQ(child->getMaxX(), 170.0f);
}

TEST(SceneElement, NegativeSizeKeepsBoundsOrdered)
{
    // A width of −20 from x 50 covers 30 to 50, and min and max stay in that order.
    const RCRef<StaticSprite> s = sprite("s", 50.0f, 50.0f, -20.0f, 10.0f);
    s->update(0.0f);
    EXPECT_FLOAT_EQ(s->getMinX(), 30.0f);
    EXPECT_FLOAT_EQ(s->getMaxX(), 50.0f);
}

TEST(SceneElement, PlacementChangesWaitForTheNextUpdate)
{
    const RCRef<SceneNode> node(new SceneNode("node"));
    node->update(0.0f);
    const RCRef<StaticSprite> s = sprite("s", 10.0f, 0.0f);
    node->addChild(s.get());
    s->setX(40.0f);
    EXPECT_TRUE(s->isDirty());
    // setX only marks the sprite dirty; its world position stays at the old 10 until the parent
    // updates.
    EXPECT_FLOAT_EQ(s->getWorldPosition().x, 10.0f);
    node->update(0.0f);
    EXPECT_FLOAT_EQ(s->getWorldPosition().x, 40.0f);
    // The node's bounds take in the moved sprite: 40 + width 10 = 50.
    EXPECT_FLOAT_EQ(node->getMaxX(), 50.0f);
}

TEST(SceneElement, MovingANodeMovesItsChildrenAtTheNextUpdate)
{
    const RCRef<SceneNode> node(new SceneNode("node"));
    const RCRef<StaticSprite> s = sprite("s", 10.0f, 0.0f);
    node->addChild(s.get());
    // move shifts the node by (5,1), and the child follows only once the node updates.
    node->move(5.0f, 1.0f);
    node->update(0.0f);
    EXPECT_EQ(s->getWorldPosition(), glm::vec2(15.0f, 1.0f));
}

TEST(SceneNode, AddingAChildMovesItFromItsOldNode)
{
    const RCRef<SceneNode> a(new SceneNode("a")), b(new SceneNode("b"));
    const RCRef<StaticSprite> s = sprite("s", 0.0f, 0.0f);
    a->addChild(s.get());
    // Adding to b takes the sprite out of a; its reference count of 2 is the test's handle plus
    // b's.
    b->addChild(s.get());
    EXPECT_TRUE(a->getChildren().empty());
    ASSERT_EQ(b->getChildren().size(), 1u);
    EXPECT_EQ(s->getParent(), b.get());
    EXPECT_EQ(s->getRefCount(), 2);
}

TEST(SceneNode, RemovingAStrangerChangesNothing)
{
    const RCRef<SceneNode> node(new SceneNode("node"));
    const RCRef<StaticSprite> a = sprite("a", 0.0f, 0.0f), b = sprite("b", 0.0f, 0.0f), c = sprite("c", 0.0f, 0.0f);
    node->addChild(a.get());
    node->addChild(b.get());
    // c was never a child, so removing it leaves both children in place.
    node->removeChild(c.get());
    EXPECT_EQ(node->getChildren().size(), 2u);
    b->removeFromParent();
    ASSERT_EQ(node->getChildren().size(), 1u);
    EXPECT_EQ(node->getChildren()[0].get(), a.get());
    EXPECT_EQ(b->getParent(), nullptr);
    // Leaving its parent drops the parent's reference, so only the test's handle remains.
    EXPECT_EQ(b->getRefCount(), 1);
}

TEST(SceneNode, FindChildLooksAtDirectChildrenOnlyAndTheFirstWins)
{
    const RCRef<SceneNode> node(new SceneNode("node")), inner(new SceneNode("inner"));
    const RCRef<StaticSprite> first = sprite("twin", 0.0f, 0.0f), second = sprite("twin", 0.0f, 0.0f);
    const RCRef<StaticSprite> deep = sprite("deep", 0.0f, 0.0f);
    node->addChild(first.get());
    node->addChild(second.get());
    node->addChild(inner.get());
    inner->addChild(deep.get());
    // Of two children named twin, the first added is found; a grandchild is not found, and a
    // prefix does not match.
    EXPECT_EQ(node->findChild("twin"), first.get());
    EXPECT_EQ(node->findChild("deep"), nullptr);
    EXPECT_EQ(node->findChild("twi"), nullptr);
}

// a spans (10,20)–(20,30) and b spans (100,5)–(110,15); b counts towards the bounds even though it
// is hidden.
TEST(SceneNode, BoundsAreTheUnionOfAllChildrenVisibleOrNot)
{
    const RCRef<SceneNode> node(new SceneNode("node"));
    const RCRef<StaticSprite> a = sprite("a", 10.0f, 20.0f), b = sprite("b", 100.0f, 5.0f);
    b->setVisible(false);
    node->addChild(a.get());
    node->addChild(b.get());
    node->update(0.0f);
    EXPECT_FLOAT_EQ(node->getMinX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getMinY(), 5.0f);
    EXPECT_FLOAT_EQ(node->getMaxX(), 110.0f);
    EXPECT_FLOAT_EQ(node->getMaxY(), 30.0f);
}

TEST(SceneNode, RefusesToContainItself)
{
    RecordingLog log;
    const RCRef<SceneNode> outer(new SceneNode("outer")), inner(new SceneNode("inner"));
    outer->addChild(inner.get());
    // This would make outer its own grandchild, so it is refused and logged, leaving inner with no
    // children.
    inner->addChild(outer.get());
    outer->addChild(outer.get());
    EXPECT_EQ(outer->getParent(), nullptr);
    EXPECT_EQ(inner->getParent(), outer.get());
    EXPECT_TRUE(inner->getChildren().empty());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Could not add outer to inner: it would contain itself.",
                             "Could not add outer to outer: it would contain itself."}));
}

// Chains far longer than a game builds, downwards (each new node under the
// last) and upwards (the chain under each new node): the check against
// containing itself costs only a step or two per node, so both build at
// once, and it still finds a cycle through the whole chain either way.
TEST(SceneNode, LongChainsBuildInEitherDirectionAndStillRefuseCycles)
{
    // 500000 nodes per chain, once built downwards and once upwards.
    constexpr int length = 500000;
    RecordingLog log;
    for (const bool downwards : {true, false}) {
        auto [top, middle, bottom] = buildNodeChain(length, downwards);
        // Three refusals per direction: the top or middle under the bottom, and the top under the
        // middle, each closing a cycle through the chain.
        bottom->addChild(top.get());
        bottom->addChild(middle);
        middle->addChild(top.get());
        EXPECT_EQ(top->getParent(), nullptr);
        EXPECT_TRUE(bottom->getChildren().empty());
        // A branch with a child of its own moves to the bottom and back.
        const RCRef<SceneNode> branch = new SceneNode("branch");
        // The leaf is handed over as a new raw object; the branch's child list holds it from then
        // on.
        branch->addChild(new SceneNode("leaf"));
        middle->addChild(branch.get());
        // The branch is no ancestor of the bottom, so moving it there from the middle is allowed.
        bottom->addChild(branch.get());
        EXPECT_EQ(branch->getParent(), bottom);
        top->addChild(branch.get());
        EXPECT_EQ(branch->getParent(), top.get());
    }
    const std::vector<std::string> refusals{"Could not add top to bottom: it would contain itself.",
                                            "Could not add middle to bottom: it would contain itself.",
                                            "Could not add top to middle: it would contain itself."};
    // Six lines: the same three refusals for each direction.
    EXPECT_EQ(log.lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(log.lines.begin(), log.lines.begin() + 3), refusals);
    EXPECT_EQ(std::vector<std::string>(log.lines.begin() + 3, log.lines.end()), refusals);
}

// Counts the visibility tests the collection asks for, and keeps the order
// in which drawables are added.
class CountingRenderer : public RecordingRenderer {
public:
    // Records each name the collection tests, then defers to the normal test.
    CullResult testVisibility(SceneElement* element) override
    {
        tested.push_back(element->getName());
        return RecordingRenderer::testVisibility(element);
    }
    void addDrawable(Drawable* drawable) override
    {
        added.push_back(drawable->getName());
        RecordingRenderer::addDrawable(drawable);
    }
    std::vector<std::string> tested;
    std::vector<std::string> added;
};

// Runs the collection with the counting renderer in place of the plain recording one.
class Collection : public BasicSceneFixture<CountingRenderer> {
protected:
    std::vector<std::string> collectedNames()
    {
        // Updating first makes the bounds current; tested is cleared so it holds only this
        // collection's tests.
        step(0.0f);
        renderer.tested.clear();
        std::vector<std::string> names;
        for (Drawable* d : renderer.collectFrame())
            names.push_back(d->getName());
        // Sorted, so tests compare which drawables were collected rather than in what order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Collection, ChildlessNodeKeepsItsStartBoundsAndIsInside)
{
    const RCRef<SceneNode> empty(new SceneNode("empty"));
    root().addChild(empty.get());
    EXPECT_TRUE(collectedNames().empty());
    // With no children, the node keeps its starting bounds, with each min above its max.
    EXPECT_FLOAT_EQ(empty->getMinX(), 1000000.0f);
    EXPECT_FLOAT_EQ(empty->getMinY(), 1000000.0f);
    EXPECT_FLOAT_EQ(empty->getMaxX(), -100000.0f);
    EXPECT_FLOAT_EQ(empty->getMaxY(), -1000000.0f);
    // Even so, the visibility test calls such a node Inside, and it adds nothing to the frame.
    EXPECT_EQ(renderer.testVisibility(empty.get()), CullResult::Inside);
}

TEST_F(Collection, NodeInsideAddsItsSubtreeWithoutFurtherTests)
{
    const RCRef<SceneNode> node(new SceneNode("node")), inner(new SceneNode("inner"));
    const RCRef<StaticSprite> a = sprite("a", 10.0f, 10.0f), b = sprite("b", 20.0f, 10.0f), hidden = sprite("hidden", 0, 0);
    hidden->setVisible(false);
    root().addChild(node.get());
    node->addChild(a.get());
    node->addChild(inner.get());
    node->addChild(hidden.get());
    inner->addChild(b.get());
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"a", "b"}));
    // The root lies wholly on the 1280x720 screen, so it alone is tested, and its visible subtree
    // is added with the hidden sprite skipped.
    EXPECT_EQ(renderer.tested, (std::vector<std::string>{"RootNode"}));
}

TEST_F(Collection, NodePartlyOutsideTestsEachChild)
{
    const RCRef<SceneNode> node(new SceneNode("node"));
    const RCRef<StaticSprite> in = sprite("in", 10.0f, 10.0f), edge = sprite("edge", 1275.0f, 10.0f),
                              out = sprite("out", 1300.0f, 10.0f);
    root().addChild(node.get());
    node->addChild(in.get());
    node->addChild(edge.get());
    node->addChild(out.get());
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"edge", "in"}));
    // Because the root and node are partly outside, each child is tested by itself; out is tested
    // but not added.
    EXPECT_EQ(renderer.tested, (std::vector<std::string>{"RootNode", "node", "in", "edge", "out"}));
}

TEST_F(Collection, InvisibleNodeHidesItsSubtreeBothWays)
{
    const RCRef<SceneNode> node(new SceneNode("node"));
    const RCRef<StaticSprite> a = sprite("a", 10.0f, 10.0f);
    root().addChild(node.get());
    node->addChild(a.get());
    node->setVisible(false);
    // Root wholly inside: the subtree is added without tests.
    EXPECT_TRUE(collectedNames().empty());
    // Root partly outside: each child is collected by itself.
    const RCRef<StaticSprite> far = sprite("far", 1275.0f, 0.0f);
    root().addChild(far.get());
    // far pushes the root partly outside, yet the hidden node's sprite stays out of the frame.
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"far"}));
}

// Notes the name of its element each time that element is updated.
class UpdateRecorder : public IController {
public:
    // Appends its name to a shared list on every update, which shows the order in which elements
    // are updated.
    UpdateRecorder(std::vector<std::string>& order, std::string name) : order(order), name(std::move(name)) {}
    bool update(float) override
    {
        order.push_back(name);
        return false;
    }
    ControllerType getType() override { return ControllerType::AlphaNoise; }

private:
    std::vector<std::string>& order;
    std::string name;
};

TEST_F(Collection, WalksVisitChildrenInOrderAroundNestedNodes)
{
    const RCRef<SceneNode> outer(new SceneNode("outer")), inner(new SceneNode("inner"));
    const RCRef<StaticSprite> a = sprite("a", 10.0f, 10.0f), b = sprite("b", 20.0f, 10.0f),
                              c = sprite("c", 30.0f, 10.0f), d = sprite("d", 1275.0f, 10.0f),
                              e = sprite("e", 40.0f, 10.0f), far = sprite("far", 1275.0f, 30.0f);
    root().addChild(a.get());
    root().addChild(outer.get());
    outer->addChild(b.get());
    outer->addChild(inner.get());
    inner->addChild(c.get());
    outer->addChild(d.get());
    root().addChild(e.get());
    root().addChild(far.get());
    std::vector<std::string> updated;
    for (SceneElement* element : std::initializer_list<SceneElement*>{
             &root(), a.get(), outer.get(), b.get(), inner.get(), c.get(), d.get(), e.get(), far.get()})
        element->addController(new UpdateRecorder(updated, element->getName()));

    step(0.0f);
    // Updates visit a node before its children, and a nested node's children before its later
    // siblings.
    EXPECT_EQ(updated, (std::vector<std::string>{"RootNode", "a", "outer", "b", "inner", "c", "d", "e", "far"}));
    // The bounds of a node take in the children after a nested node.
    EXPECT_FLOAT_EQ(outer->getMaxX(), 1285.0f);
    renderer.tested.clear();
    renderer.collectFrame();
    // Partly outside: the inner node lies wholly inside and is added untested.
    EXPECT_EQ(renderer.tested, (std::vector<std::string>{"RootNode", "a", "outer", "b", "inner", "d", "e", "far"}));
    // Drawables are still added in tree order, even though inner's subtree went in without tests.
    EXPECT_EQ(renderer.added, (std::vector<std::string>{"a", "b", "c", "d", "e", "far"}));

    d->setX(50.0f);
    far->setX(60.0f);
    step(0.0f);
    renderer.tested.clear();
    renderer.added.clear();
    renderer.collectFrame();
    // With d and far moved on screen, the root is wholly inside and is the only element tested.
    EXPECT_EQ(renderer.tested, (std::vector<std::string>{"RootNode"}));
    EXPECT_EQ(renderer.added, (std::vector<std::string>{"a", "b", "c", "d", "e", "far"}));
}

// A chain of nodes as deep as a script can build one, with a sprite at the
// bottom; the test keeps a handle on a node halfway down.
class DeepChain : public Collection {
protected:
    // 120000 nested nodes between the root and the leaf.
    static constexpr int depth = 120000;

    DeepChain()
    {
        // Built upwards, so that no addChild has ancestors to look at.
        top = new SceneNode("node");
        top->addChild(leaf.get());
        for (int i = 1; i < depth; ++i) {
            const RCRef<SceneNode> node(new SceneNode("node"));
            node->addChild(top.get());
            top = node;
            // The first node is i = 0, so halfway is the node at i = 60000, counted from the
            // leaf's parent.
            if (i == depth / 2)
                halfway = node;
        }
        root().addChild(top.get());
    }

    RCRef<StaticSprite> leaf = sprite("leaf", 10.0f, 10.0f);
    RCRef<SceneNode> top;
    RCRef<SceneNode> halfway;
};

TEST_F(DeepChain, IsUpdatedAndCollectedBothWays)
{
    top->setX(5.0f);
    // The root lies wholly inside: the chain is added without tests.
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"leaf"}));
    // The chain nodes sit at 0, so the leaf's x is 5 + 10 = 15, and top's minX follows it.
    EXPECT_FLOAT_EQ(leaf->getWorldPosition().x, 15.0f);
    EXPECT_FLOAT_EQ(top->getMinX(), 15.0f);
    EXPECT_EQ(renderer.tested.size(), 1u);
    // Partly outside: every node down the chain is tested by itself.
    top->setX(1265.0f);
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"leaf"}));
    // The leaf spans 1275–1285 and crosses the edge: depth chain nodes, plus RootNode, plus leaf,
    // are tested.
    EXPECT_EQ(renderer.tested.size(), std::size_t(depth) + 2);
    top->setVisible(false);
    // Hiding the top node hides the whole chain below it.
    EXPECT_TRUE(collectedNames().empty());
}

TEST_F(DeepChain, IsReleasedExceptWhatIsStillHeld)
{
    root().removeChild(top.get());
    // Dropping the last handle on top releases the nodes above halfway.
    top = nullptr;
    // The part below the held node stays whole.
    EXPECT_EQ(halfway->getParent(), nullptr);
    // halfway has lost its parent, and only the test's handle keeps it.
    EXPECT_EQ(halfway->getRefCount(), 1);
    const SceneElement* bottom = halfway.get();
    int below = 0;
    for (; bottom != leaf.get(); ++below) {
        ASSERT_EQ(static_cast<const SceneNode*>(bottom)->getChildren().size(), 1u);
        bottom = static_cast<const SceneNode*>(bottom)->getChildren()[0].get();
    }
    // From halfway at i = 60000, one step per node down to i = 0 plus one to the leaf: 60001 =
    // depth/2 + 1.
    EXPECT_EQ(below, depth / 2 + 1);
    halfway = nullptr;
    // Releasing halfway frees the rest of the chain, leaving the leaf held only by its own handle.
    EXPECT_EQ(leaf->getParent(), nullptr);
    EXPECT_EQ(leaf->getRefCount(), 1);
}

} // namespace
} // namespace vorel::test
