/*
 * Checks how a scene blends its tint points into colour parameters at a position. The Tint fixture
 * registers named points with a position and a value. computeTintAt is checked for reach, for a
 * value-scaled shift away from neutral, for inverse-distance blending, for points of value zero
 * and for summing in name order. setTintOn is checked for writing that result onto a sprite.
 */
#include "scene/StaticSprite.h"
#include "tests/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace vorel::test {
namespace {

class Tint : public SceneFixture {
protected:
    // Stores the point in scene->tintPoints under its name, replacing any point already there, and
    // returns it so the caller can set its parameters in place.
    TintPoint& add(const std::string& name, float x, float y, float value)
    {
        TintPoint* point = new TintPoint(name);
        point->x = x;
        point->y = y;
        point->value = value;
        scene->tintPoints[name] = point;
        return *point;
    }

    // Every field differs from the default-constructed ColourParameters, so any field that fails
    // to reach a sprite shows up.
    static ColourParameters strong()
    {
        return {1.2f, 0.8f, 0.5f, 0.6f, 0.7f, 1.3f, 0.2f, 0.4f, 0.9f, 0.3f};
    }
};

// Compares all ten fields one by one with float tolerance, so each mismatch is reported under its
// own name.
void expectParameters(const ColourParameters& actual, const ColourParameters& expected)
{
    EXPECT_FLOAT_EQ(actual.contrast, expected.contrast);
    EXPECT_FLOAT_EQ(actual.brightness, expected.brightness);
    EXPECT_FLOAT_EQ(actual.saturation, expected.saturation);
    EXPECT_FLOAT_EQ(actual.red, expected.red);
    EXPECT_FLOAT_EQ(actual.green, expected.green);
    EXPECT_FLOAT_EQ(actual.blue, expected.blue);
    EXPECT_FLOAT_EQ(actual.tintRed, expected.tintRed);
    EXPECT_FLOAT_EQ(actual.tintGreen, expected.tintGreen);
    EXPECT_FLOAT_EQ(actual.tintBlue, expected.tintBlue);
    EXPECT_FLOAT_EQ(actual.tintAmount, expected.tintAmount);
}

TEST_F(Tint, WithoutPointsASpriteTurnsNeutral)
{
    const RCRef<StaticSprite> s(new StaticSprite("s", "tex"));
    s->setContrast(2.0f);
    s->setTintAmount(0.5f);
    s->setAlpha(0.3f);
    // With no points the sprite gets the default parameters, which overwrite the contrast and tint
    // amount set above; alpha is left alone because it is not part of the tint.
    scene->setTintOn(*s);
    expectParameters(s->getColourParameters(), ColourParameters{});
    EXPECT_FALSE(s->hasColourEffect());
    EXPECT_EQ(s->getAlpha(), 0.3f);
}

TEST_F(Tint, OnePointOfFullValueGivesItsParametersWithinReach)
{
    // The point is 500 away from the origin and gives its full parameters; moved to 1100 away it
    // no longer reaches, and the default comes back.
    add("lamp", 500.0f, 0.0f, 1.0f).parameters = strong();
    const RCRef<StaticSprite> s(new StaticSprite("s", "tex"));
    scene->setTintOn(*s);
    expectParameters(s->getColourParameters(), strong());
    EXPECT_TRUE(s->hasColourEffect());

    scene->tintPoints["lamp"]->x = 1100.0f;
    expectParameters(scene->computeTintAt(0.0f, 0.0f), ColourParameters{});
}

TEST_F(Tint, ValueMovesTheNeutralTowardThePoint)
{
    TintPoint& point = add("half", 10.0f, 10.0f, 0.5f);
    point.parameters.red = 0.5f;
    point.parameters.tintAmount = 0.4f;
    // Value 0.5 moves halfway from neutral to the point. Red goes from 1 toward 0.5 and gives
    // 0.75. Tint amount goes from 0 toward 0.4 and gives 0.2. Contrast, which the point leaves at
    // its default, stays 1.
    const ColourParameters tint = scene->computeTintAt(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(tint.red, 0.75f);
    EXPECT_FLOAT_EQ(tint.contrast, 1.0f);
    EXPECT_FLOAT_EQ(tint.tintAmount, 0.2f);
}

TEST_F(Tint, TwoPointsBlendByInverseDistance)
{
    ColourParameters a, b;
    a.red = 0.2f;
    b.red = 0.8f;
    a.tintBlue = 1.0f;
    add("a", -100.0f, 0.0f, 1.0f).parameters = a;
    add("b", 100.0f, 0.0f, 1.0f).parameters = b;
    ColourParameters mean;
    mean.red = 0.5f;
    mean.tintBlue = 0.5f;
    // Both points are 100 away, so each takes half the weight. Red is 0.5 × 0.2 + 0.5 × 0.8 = 0.5,
    // and tintBlue is 0.5 × 1 + 0.5 × b's default 0 = 0.5.
    expectParameters(scene->computeTintAt(0.0f, 0.0f), mean);
    // Standing on a point: it takes weight 10000 and dominates.
    EXPECT_NEAR(scene->computeTintAt(100.0f, 0.0f).red, 0.8f, 1e-4f);
}

TEST_F(Tint, PointsOfValueZeroStillAddTheirNeutralOne)
{
    // With value 0 each point adds only the neutral 1 for contrast, brightness, saturation and the
    // three colours, so two points sum to 2. The tint fields stay at their default.
    add("a", 10.0f, 0.0f, 0.0f).parameters = strong();
    add("b", 0.0f, 20.0f, 0.0f).parameters = strong();
    ColourParameters expected;
    expected.contrast = expected.brightness = expected.saturation = 2.0f;
    expected.red = expected.green = expected.blue = 2.0f;
    expectParameters(scene->computeTintAt(0.0f, 0.0f), expected);
}

TEST_F(Tint, PointsAreVisitedInNameOrder)
{
    // Three unequal weights: the float sums depend on the visiting order.
    const float xs[] = {3.0f, 7.0f, 13.0f};
    const float reds[] = {0.1f, 0.7f, 0.3f};
    const char* names[] = {"c", "a", "b"};
    for (int i = 0; i < 3; ++i)
        add(names[i], xs[i], 0.0f, 0.9f).parameters.red = reds[i];
    float red = 0.0f, sum = 0.0f;
    // Indices 1, 2, 0 are the names "a", "b", "c": sorted order, which is what the scene is
    // expected to follow.
    for (int i : {1, 2, 0})
        sum += 1.0f / xs[i];
    for (int i : {1, 2, 0})
        red += (1.0f / xs[i] / sum * reds[i] - 1.0f) * 0.9f + 1.0f;
    EXPECT_EQ(scene->computeTintAt(0.0f, 0.0f).red, red);
}

} // namespace
} // namespace vorel::test
