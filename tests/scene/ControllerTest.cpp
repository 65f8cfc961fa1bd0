/*
 * Tests the controllers a StaticSprite runs on update: the moveTo, fadeTo and scaleTo tweens,
 * FollowPath, AlphaOscillate and AlphaNoise. Each update steps the attached controllers and drops
 * those that are done, and run records one property after each step. Tests pin the values at
 * arrival, when each kind is removed, how starting or removing one kind affects the others, and
 * that the noise repeats from a fixed rand seed.
 */
#include <glm/vec2.hpp>
#include "scene/AlphaNoise.h"
#include "scene/AlphaOscillate.h"
#include "scene/FollowPath.h"
#include "scene/StaticSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vorel::test {
namespace {

class Controllers : public ::testing::Test {
protected:
    // The member pointer lets one loop sample X or a scale; each value is read after its update.
    std::vector<float> run(float dt, int frames, float (SceneElement::*read)() const)
    {
        std::vector<float> values;
        for (int i = 0; i < frames; ++i) {
            sprite->update(dt);
            values.push_back((sprite.get()->*read)());
        }
        return values;
    }

    // A fresh sprite at the origin with alpha and scale 1, the starting points of the expected
    // values.
    RCRef<StaticSprite> sprite{new StaticSprite("s", "tex")};
};

TEST_F(Controllers, MoveToReachesTheTargetExactlyAndIsRemoved)
{
    sprite->moveTo(100.0f, 0.0f, 2.0f);
    // 100 units over 2 seconds in 0.5 steps gives 25 per update; the fourth lands exactly on 100
    // and removes the controller in that same update.
    EXPECT_EQ(run(0.5f, 3, &SceneElement::getX), (std::vector<float>{25.0f, 50.0f, 75.0f}));
    EXPECT_EQ(sprite->getControllers().size(), 1u);
    EXPECT_EQ(run(0.5f, 1, &SceneElement::getX), (std::vector<float>{100.0f}));
    EXPECT_TRUE(sprite->getControllers().empty());
}

TEST_F(Controllers, MoveToWithoutTimeLandsAtTheFirstUpdate)
{
    sprite->moveTo(40.0f, 7.0f, 0.0f);
    sprite->update(0.1f);
    EXPECT_EQ(sprite->getX(), 40.0f);
    EXPECT_EQ(sprite->getY(), 7.0f);
    EXPECT_TRUE(sprite->getControllers().empty());
}

TEST_F(Controllers, FadeToStepsAlphaAndEndsOnTheTarget)
{
    sprite->fadeTo(0.0f, 1.0f);
    std::vector<float> alphas;
    for (int i = 0; i < 4; ++i) {
        sprite->update(0.25f);
        alphas.push_back(sprite->getAlpha());
    }
    EXPECT_EQ(alphas, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
    EXPECT_TRUE(sprite->getControllers().empty());
}

TEST_F(Controllers, ScaleToEndsOneUpdateAfterArriving)
{
    sprite->scaleTo(2.0f, 3.0f, 1.0f);
    // Unlike moveTo, scaleTo is still attached the update after reaching 2 and is removed the
    // next.
    EXPECT_EQ(run(0.5f, 2, &SceneElement::getScaleX), (std::vector<float>{1.5f, 2.0f}));
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 3.0f);
    EXPECT_EQ(sprite->getControllers().size(), 1u);
    sprite->update(0.5f);
    EXPECT_TRUE(sprite->getControllers().empty());
    EXPECT_EQ(sprite->getScaleX(), 2.0f);

    sprite->setScaleX(1.0f);
    sprite->setScaleY(1.0f);
    // A target this close is reached and removed on the first update, although 0.1 of 5 seconds
    // covers only a fiftieth of the way.
    sprite->scaleTo(1.01f, 1.01f, 5.0f);
    sprite->update(0.1f);
    EXPECT_TRUE(sprite->getControllers().empty());
    EXPECT_EQ(sprite->getScaleX(), 1.01f);
}

TEST_F(Controllers, StartingAKindReplacesOnlyThatKind)
{
    sprite->addController(new FollowPath(sprite.get(), {{10, 0}}, 1.0f));
    sprite->scaleTo(2.0f, 2.0f, 1.0f);
    sprite->moveTo(1.0f, 0.0f, 1.0f);
    sprite->moveTo(2.0f, 0.0f, 1.0f);
    sprite->fadeTo(0.0f, 1.0f);
    std::vector<ControllerType> types;
    for (const RCRef<IController>& c : sprite->getControllers())
        types.push_back(c->getType());
    // One controller per kind remains: the second moveTo replaced the first, and moveTo dropped
    // the FollowPath.
    EXPECT_EQ(types, (std::vector<ControllerType>{ControllerType::ScaleTo, ControllerType::MoveTo,
                         ControllerType::FadeTo}));
}

TEST_F(Controllers, ClearingAKindRemovesAdjacentOnesAndKeepsTheOthersRunning)
{
    sprite->addController(new AlphaOscillate(sprite.get(), 0.0f, 0.0f, 0.3f));
    sprite->addController(new AlphaNoise(sprite.get(), 0.0f, 0.0f, 0.2f));
    sprite->addController(new AlphaNoise(sprite.get(), 0.0f, 0.0f, 0.1f));
    const std::vector<glm::ivec2> path{{5, 0}};
    sprite->addController(new FollowPath(sprite.get(), path, 100.0f));
    sprite->moveTo(0.0f, 9.0f, 1.0f); // drops the path walk
    sprite->addController(new FollowPath(sprite.get(), path, 100.0f));
    sprite->removeControllers(ControllerType::MoveTo);
    sprite->removeControllers(ControllerType::AlphaNoise);
    // Left are AlphaOscillate and the second FollowPath: moveTo dropped the first walk and both
    // AlphaNoise went together.
    ASSERT_EQ(sprite->getControllers().size(), 2u);
    // The walk finishes in this update; the one before it still ran.
    sprite->update(1.0f);
    EXPECT_EQ(sprite->getX(), 5.0f);
    EXPECT_FLOAT_EQ(sprite->getAlpha(), 0.3f);
    EXPECT_EQ(sprite->getControllers().size(), 1u);
}

TEST_F(Controllers, FollowPathCarriesItsBudgetAcrossPoints)
{
    const std::vector<glm::ivec2> points{{0, 0}, {4, 0}, {8, 0}, {12, 0}, {16, 0}};
    sprite->addController(new FollowPath(sprite.get(), points, 100.0f));
    // At 100 per second, 0.1 gives 10 units, carried past 4 and 8 to x = 10; the next 10 reach 16
    // with 4 to spare, ending the walk.
    sprite->update(0.1f);
    EXPECT_FLOAT_EQ(sprite->getX(), 10.0f);
    EXPECT_EQ(sprite->getY(), 0.0f);
    sprite->update(0.1f);
    EXPECT_EQ(sprite->getX(), 16.0f);
    EXPECT_TRUE(sprite->getControllers().empty());
}

TEST_F(Controllers, FollowPathWithoutBudgetWaits)
{
    FollowPath* walk = new FollowPath(sprite.get(), {{10, 10}}, 0.0f);
    sprite->addController(walk);
    // Speed 0 moves nothing but keeps the walk; at speed 5 a step of 5 toward (10, 10) runs along
    // the diagonal, so x = 5/√2.
    sprite->update(1.0f);
    EXPECT_EQ(sprite->getX(), 0.0f);
    walk->setSpeed(5.0f);
    sprite->update(1.0f);
    EXPECT_FLOAT_EQ(sprite->getX(), 5.0f / std::sqrt(2.0f));
    ASSERT_EQ(sprite->getControllers().size(), 1u);
}

TEST_F(Controllers, OscillationStaysWithinZeroAndOne)
{
    sprite->addController(new AlphaOscillate(sprite.get(), 0.5f, 1.0f, 1.0f));
    int clamped = 0;
    // 628 steps of 0.01 cover about 2π seconds; alpha stays within 0 and 1 and sits clamped at 1
    // for roughly half the samples.
    for (int i = 0; i < 628; ++i) {
        sprite->update(0.01f);
        ASSERT_GE(sprite->getAlpha(), 0.0f);
        ASSERT_LE(sprite->getAlpha(), 1.0f);
        clamped += sprite->getAlpha() == 1.0f;
    }
    EXPECT_NEAR(clamped, 314, 10);
}

TEST_F(Controllers, FlickerRepeatsFromTheUnseededStart)
{
    const auto flicker = [] {
        std::srand(1); // the state of a program that never seeds rand
        const RCRef<StaticSprite> s(new StaticSprite("s", "tex"));
        s->addController(new AlphaNoise(s.get(), 0.5f, 2.0f, 0.5f));
        s->addController(new AlphaOscillate(s.get(), 0.5f, 3.0f, 0.5f));
        std::vector<float> alphas;
        for (int i = 0; i < 20; ++i) {
            s->update(0.1f);
            alphas.push_back(s->getAlpha());
            // Removing the oscillation after each update leaves it only the first sample; the rest
            // come from the noise alone.
            s->removeControllers(ControllerType::AlphaOscillate);
        }
        return alphas;
    };
    const std::vector<float> first = flicker();
    EXPECT_EQ(flicker(), first);
    // The oscillation's first frame, then the noise: pinned across runs.
    const float expected[] = {0.819310427f, 0.284711182f, 0.236374348f, 0.180727571f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(first[i], expected[i]) << i;
}

TEST(Noise, IsSimplexNoiseAlongTheXAxis)
{
    // noise is 0 at the origin; samples from 0 to 50 pass ±0.3 yet stay within ±1.
    EXPECT_EQ(noise(0.0f), 0.0f);
    float low = 0.0f, high = 0.0f;
    for (float t = 0.0f; t < 50.0f; t += 0.37f) {
        low = std::min(low, noise(t));
        high = std::max(high, noise(t));
    }
    EXPECT_LT(low, -0.3f);
    EXPECT_GT(high, 0.3f);
    EXPECT_GE(low, -1.0f);
    EXPECT_LE(high, 1.0f);
}

} // namespace
} // namespace vorel::test
