/*
 * Tests when a Drawable reports a colour effect and how a StaticSprite holds its texture. The flag
 * is recomputed from every colour field after each setter, ignores alpha and leaves placement
 * clean; the texture is named up front and held by reference only once set, until a rename
 * releases it.
 */
#include "scene/StaticSprite.h"
#include "tests/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorel::test {
namespace {

// set points at one Drawable setter, called with value; effect is the expected hasColourEffect.
struct ColourCase {
    const char* what;
    void (Drawable::*set)(float);
    float value;
    bool effect;
};

class ColourEffect : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourEffect, FollowsTheThresholds)
{
    const ColourCase& c = GetParam();
    const RCRef<StaticSprite> s(new StaticSprite("s", "tex"));
    (s.get()->*c.set)(c.value);
    EXPECT_EQ(s->hasColourEffect(), c.effect);
}

// Contrast 1.005 counts as neutral while 1.02 and 0.98 do not; a negative tint amount, a tint
// colour without an amount and NaN brightness leave no effect.
INSTANTIATE_TEST_SUITE_P(Drawable, ColourEffect,
    ::testing::Values(ColourCase{"contrastJustOff", &Drawable::setContrast, 1.005f, false},
        ColourCase{"contrastOff", &Drawable::setContrast, 1.02f, true},
        ColourCase{"contrastBelow", &Drawable::setContrast, 0.98f, true},
        ColourCase{"saturation", &Drawable::setSaturation, 0.5f, true},
        ColourCase{"brightness", &Drawable::setBrightness, 1.5f, true},
        ColourCase{"red", &Drawable::setRed, 0.9f, true},
        ColourCase{"green", &Drawable::setGreen, 0.9f, true},
        ColourCase{"blue", &Drawable::setBlue, 0.9f, true},
        ColourCase{"negativeTint", &Drawable::setTintAmount, -0.5f, false},
        ColourCase{"tint", &Drawable::setTintAmount, 0.01f, true},
        ColourCase{"tintColourAlone", &Drawable::setTintRed, 1.0f, false},
        ColourCase{"nanIsNeutral", &Drawable::setBrightness, std::numeric_limits<float>::quiet_NaN(), false}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return info.param.what; });

TEST(Drawable, ColourEffectIsRecomputedFromAllFieldsAndIgnoresAlpha)
{
    const RCRef<StaticSprite> s(new StaticSprite("s", "tex"));
    s->setContrast(1.02f);
    s->setRed(0.5f);
    // Contrast is back to 1 but red is still 0.5, so the flag stays on.
    s->setContrast(1.0f);
    EXPECT_TRUE(s->hasColourEffect());
    s->setRed(1.0f);
    EXPECT_FALSE(s->hasColourEffect());
    s->setTintAmount(0.2f);
    s->setAlpha(0.5f);
    EXPECT_TRUE(s->hasColourEffect());
    s->setTintAmount(0.0f);
    s->setAlpha(0.25f);
    EXPECT_FALSE(s->hasColourEffect());
    EXPECT_EQ(s->getAlpha(), 0.25f);
    // Colours never touch the placement.
    s->update(0.0f);
    s->setSaturation(2.0f);
    EXPECT_FALSE(s->isDirty());
}

using StaticSpriteTexture = SceneFixture;

TEST_F(StaticSpriteTexture, IsResolvedByNameOnlyWhenDrawn)
{
    const RCRef<StaticSprite> s(new StaticSprite("s", "rooms/hall"));
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getTextureName(), "rooms/hall");

    ITexture* hall = renderer.getTexture("rooms/hall", false);
    s->setTexture(hall);
    // The renderer holds one reference and the sprite one more; renaming releases the sprite's and
    // clears its texture.
    EXPECT_EQ(hall->getRefCount(), 2);
    s->setTextureName("rooms/cellar");
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getTextureName(), "rooms/cellar");
    EXPECT_EQ(hall->getRefCount(), 1);
}

} // namespace
} // namespace vorel::test
