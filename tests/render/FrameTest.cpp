/*
 * Draws whole frames through the renderer fixture and reads back the pixels to check sprite
 * placement, depth order, text layering, blending with and without the effect, full-screen
 * letterboxing, minimised frames and cached quads; the pure viewport computation is checked last.
 * The Frame fixture fills the archive with 4x4 solid PNG textures and half-transparent PNG and
 * WebP ones, starts the renderer and sets up a 1280x720 scene with a root node. Tests add sprites
 * with sprite(), and frame() updates the scene tree, then the renderer, and returns the
 * back-buffer pixels. Pixel checks allow a difference of 2 per channel.
 */
#include "tests/render/RendererFixture.h"

#include "render/TextBlock.h"
#include "scene/AnimatedSprite.h"
#include "scene/Scene.h"
#include "scene/StaticSprite.h"

namespace vorel::test {
namespace {

// 16 RGB triples make the 4 x 4 picture, so every pixel has the one colour.
std::string solidPng(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 16; ++i)
        rgb.insert(rgb.end(), {r, g, b});
    return encodePng(4, 4, PNG_FORMAT_RGB, rgb.data());
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Reads red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7 and ignores alpha; for
// example 0xFF80FF00 gives (128, 255, 0).
Rgb rgb(D3DCOLOR c)
{
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

// A tolerance of 2 per channel lets a half blend of 255 pass as 128 whether it rounds to 127 or
// 128.
bool near(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

constexpr Rgb black{0, 0, 0};
constexpr Rgb white{255, 255, 255};
constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};

// A text block already rasterised into a white picture of 64 x 32 pixels.
class WhiteText : public TextBlock {
public:
    WhiteText(float x, float y, Align vertical, Align horizontal) : TextBlock("text", x, y, 0.0f, vertical, horizontal)
    {
    }
    float getWidth() override { return 64.0f; }
    float getHeight() override { return 32.0f; }
    // Counts every call, even when the texture already exists, so tests can tell whether a text
    // was prepared at all; the texture is made once, and every byte of every row, padding
    // included, is set to 0xFF, which gives opaque white in A8R8G8B8.
    ITexture* prepareTexture() override
    {
        ++prepared;
        if (!texture) {
            IDirect3DTexture9* d3d = nullptr;
            D3DXCreateTexture(static_cast<DesktopDX9Renderer*>(renderer)->device, 64, 32, 1, 0, D3DFMT_A8R8G8B8,
                D3DPOOL_MANAGED, &d3d);
            D3DLOCKED_RECT locked{};
            d3d->LockRect(0, &locked, nullptr, 0);
            std::memset(locked.pBits, 0xFF, std::size_t(locked.Pitch) * 32);
            d3d->UnlockRect(0);
            texture = new DesktopDX9Texture("text", 64, 32, 64, 32, true);
            texture->setD3DTexture(d3d);
        }
        return texture.get();
    }
    RCRef<DesktopDX9Texture> texture;
    int prepared = 0;
};

class Frame : public RendererFixture {
protected:
    void startScene()
    {
        for (auto [name, colour] : {std::pair{"red", red}, {"blue", blue}, {"white", white}, {"grey", Rgb{128, 128, 128}}})
            archive.add({name, solidPng(std::uint8_t(colour.r), std::uint8_t(colour.g), std::uint8_t(colour.b)), 0});
        // Half-transparent white in both formats.
        std::vector<std::uint8_t> halfWhite;
        for (int i = 0; i < 16; ++i)
            halfWhite.insert(halfWhite.end(), {255, 255, 255, 128});
        archive.add({"half-white-png", encodePng(4, 4, PNG_FORMAT_RGBA, halfWhite.data()), 0});
        archive.add({"half-white-webp", encodeWebp(4, 4, halfWhite), 3});
        start();
        scene->root = new SceneNode("RootNode");
        scene->width = 1280.0f;
        scene->height = 720.0f;
        r->setScene(scene.get());
    }

    StaticSprite* sprite(const std::string& texture, float x, float y, float w, float h, float z = 0.0f)
    {
        // The name comes from the current child count, so each sprite in a scene gets its own
        // name: s0, s1 and so on.
        auto* s = new StaticSprite("s" + std::to_string(scene->root->getChildren().size()), texture);
        s->setX(x);
        s->setY(y);
        s->setWidth(w);
        s->setHeight(h);
        s->setZ(z);
        scene->root->addChild(s);
        return s;
    }

    vorel::d3d9::BackBufferPixels frame()
    {
        scene->root->update(0.0f);
        r->update(0.0f);
        return pixels();
    }

    RCRef<Scene> scene{new Scene};
};

// The colour is taken as variadic arguments so that a braced Rgb with commas can be passed.
#define EXPECT_PIXEL(p, x, y, ...) \
    EXPECT_PRED2(near, rgb((p).at(x, y)), (__VA_ARGS__)) << "at " << (x) << "," << (y)

// A sprite at 100,50 that is 20 x 10 covers columns 100 to 119 and rows 50 to 59; the pixels just
// past each edge must stay black.
TEST_F(Frame, SpritesCoverTheirPixelsInTheWholeWindowedBuffer)
{
    startScene();
    EXPECT_EQ(windowState.backBufferWidth, 1280);
    EXPECT_EQ(windowState.backBufferHeight, 720);
    EXPECT_EQ(windowState.viewport, (Viewport{0, 0, 1280, 720}));
    EXPECT_EQ(log.count("Created D3D device 1280x720 Format: 22 Buffer count: 3 Windowed with shaders"), 1);
    sprite("red", 100.0f, 50.0f, 20.0f, 10.0f);
    const auto p = frame();
    EXPECT_EQ(log.count("Compiled HLSL shaders."), 1);
    EXPECT_PIXEL(p, 100, 50, red);
    EXPECT_PIXEL(p, 119, 59, red);
    EXPECT_PIXEL(p, 99, 50, black);
    EXPECT_PIXEL(p, 120, 50, black);
    EXPECT_PIXEL(p, 100, 60, black);
    EXPECT_PIXEL(p, 0, 0, black);
    EXPECT_PIXEL(p, 1279, 719, black);
}

// Higher z is drawn later: at 40,40 both squares overlap and the z 2 blue wins. Texts are expected
// to land after z 10000 and before z 10000.5, so 205,105 is white over the red square and 260,125
// is blue over the text.
TEST_F(Frame, DepthOrdersDrawablesAndTextsLieBetweenTheLayers)
{
    startScene();
    sprite("blue", 10.0f, 10.0f, 40.0f, 40.0f, 2.0f);
    sprite("red", 30.0f, 30.0f, 40.0f, 40.0f, 1.0f);
    // Texts cover (200, 100) to (264, 132).
    sprite("red", 190.0f, 90.0f, 20.0f, 20.0f, 10000.0f);
    sprite("blue", 254.0f, 122.0f, 20.0f, 20.0f, 10000.5f);
    RCRef<WhiteText> text(new WhiteText(200.0f, 100.0f, Align::TOP, Align::LEFT));
    scene->textBlocks.push_back(text.get());
    const auto p = frame();
    EXPECT_PIXEL(p, 40, 40, blue); // z 2 over z 1
    EXPECT_PIXEL(p, 60, 60, red);
    EXPECT_PIXEL(p, 205, 105, white); // the text over z 10000
    EXPECT_PIXEL(p, 195, 95, red);
    EXPECT_PIXEL(p, 260, 125, blue); // z 10000.5 over the text
}

// The centred text at 1270 would reach past 1279, so it is expected to move back to columns 1216
// to 1279; the text at x -50 is expected to move to start at 0. The hidden text and the one with
// alpha 0.0001 must never be prepared and leave 610,310 black.
TEST_F(Frame, TextsStayInsideTheViewportAndHiddenOnesAreNotPrepared)
{
    startScene();
    RCRef<WhiteText> right(new WhiteText(1270.0f, 100.0f, Align::TOP, Align::CENTER));
    RCRef<WhiteText> left(new WhiteText(-50.0f, 700.0f, Align::BOTTOM, Align::LEFT));
    RCRef<WhiteText> hidden(new WhiteText(600.0f, 300.0f, Align::TOP, Align::LEFT));
    RCRef<WhiteText> clear(new WhiteText(600.0f, 400.0f, Align::TOP, Align::LEFT));
    hidden->visible = false;
    clear->alpha = 0.0001f;
    for (TextBlock* t : {right.get(), left.get(), hidden.get(), clear.get()})
        scene->textBlocks.push_back(t);
    const auto p = frame();
    EXPECT_PIXEL(p, 1279, 100, white);
    EXPECT_PIXEL(p, 1216, 131, white);
    EXPECT_PIXEL(p, 1215, 100, black);
    EXPECT_PIXEL(p, 0, 668, white); // bottom aligned at 700: rows 668 to 699
    EXPECT_PIXEL(p, 63, 699, white);
    EXPECT_PIXEL(p, 64, 680, black);
    EXPECT_EQ(hidden->prepared, 0);
    EXPECT_EQ(clear->prepared, 0);
    EXPECT_PIXEL(p, 610, 310, black);
}

class Shading : public Frame, public ::testing::WithParamInterface<bool> {};

TEST_P(Shading, AlphaBlendsAndColourEffectsNeedTheEffect)
{
    const bool withEffect = GetParam();
    startScene();
    r->shaders = withEffect;
    sprite("white", 0.0f, 0.0f, 10.0f, 10.0f)->setAlpha(0.5f);
    StaticSprite* bright = sprite("grey", 20.0f, 0.0f, 10.0f, 10.0f);
    bright->setBrightness(2.0f);
    StaticSprite* tinted = sprite("red", 40.0f, 0.0f, 10.0f, 10.0f);
    tinted->setTintGreen(1.0f);
    tinted->setTintAmount(1.0f);
    StaticSprite* darker = sprite("white", 60.0f, 0.0f, 10.0f, 10.0f);
    darker->setRed(0.5f);
    sprite("", 80.0f, 0.0f, 10.0f, 10.0f);
    const auto p = frame();
    EXPECT_EQ(r->effect != nullptr, withEffect);
    EXPECT_PIXEL(p, 5, 5, (Rgb{128, 128, 128}));
    EXPECT_PIXEL(p, 25, 5, withEffect ? white : Rgb{128, 128, 128});
    EXPECT_PIXEL(p, 45, 5, withEffect ? Rgb{0, 255, 0} : red);
    EXPECT_PIXEL(p, 65, 5, withEffect ? Rgb{128, 255, 255} : white);
    EXPECT_PIXEL(p, 85, 5, white); // untextured: the vertex colour
}

// Over black and over red, a half-transparent WebP shows as the same PNG does.
TEST_P(Shading, HalfTransparentPicturesShowAlikeInEitherFormat)
{
    // Each half-white square blends equally with what lies below: over black 0.5 x 255 gives 128;
    // over red the red channel stays 255 and green and blue become 128.
    startScene();
    r->shaders = GetParam();
    sprite("red", 0.0f, 100.0f, 100.0f, 40.0f);
    for (float y : {10.0f, 110.0f}) {
        sprite("half-white-png", 10.0f, y, 20.0f, 20.0f, 1.0f);
        sprite("half-white-webp", 50.0f, y, 20.0f, 20.0f, 1.0f);
    }
    const auto p = frame();
    EXPECT_PIXEL(p, 20, 20, (Rgb{128, 128, 128}));
    EXPECT_PIXEL(p, 60, 20, (Rgb{128, 128, 128}));
    EXPECT_PIXEL(p, 20, 120, (Rgb{255, 128, 128}));
    EXPECT_PIXEL(p, 60, 120, (Rgb{255, 128, 128}));
}

// A text's alpha scales its colour and its coverage, whichever sprite was
// drawn before it.
TEST_P(Shading, TextAlphaScalesColourAndCoverage)
{
    // The half-alpha sprite at 200,0 overlaps no text; the white texts at alpha 0.5 must give 128
    // over black and (255, 128, 128) over the red band.
    startScene();
    r->shaders = GetParam();
    sprite("red", 0.0f, 100.0f, 100.0f, 40.0f);
    sprite("half-white-png", 200.0f, 0.0f, 10.0f, 10.0f)->setAlpha(0.5f);
    RCRef<WhiteText> overBlack(new WhiteText(10.0f, 10.0f, Align::TOP, Align::LEFT));
    RCRef<WhiteText> overRed(new WhiteText(10.0f, 104.0f, Align::TOP, Align::LEFT));
    for (WhiteText* t : {overBlack.get(), overRed.get()}) {
        t->alpha = 0.5f;
        scene->textBlocks.push_back(t);
    }
    const auto p = frame();
    EXPECT_PIXEL(p, 20, 20, (Rgb{128, 128, 128}));
    EXPECT_PIXEL(p, 20, 120, (Rgb{255, 128, 128}));
}

// Names the two instances effect and fixedFunction after the parameter.
INSTANTIATE_TEST_SUITE_P(Frame, Shading, ::testing::Values(true, false),
    [](const auto& info) { return info.param ? "effect" : "fixedFunction"; });

// An animated sprite whose animation is missing leaves what lies below it;
// a static sprite without a texture name is a plain quad.
TEST_F(Frame, AnAnimatedSpriteWithoutItsAnimationDrawsNothing)
{
    // The ghost at z 1 must leave 25,25 red, and the untextured sprite at z 2 covering 60 to 79
    // shows white.
    startScene();
    sprite("red", 0.0f, 0.0f, 100.0f, 100.0f);
    auto* ghost = new AnimatedSprite("ghost", "anims/missing");
    ASSERT_EQ(ghost->getAnimation(), nullptr);
    ghost->setWidth(50.0f);
    ghost->setHeight(50.0f);
    ghost->setZ(1.0f);
    scene->root->addChild(ghost);
    sprite("", 60.0f, 60.0f, 20.0f, 20.0f, 2.0f);
    const auto p = frame();
    EXPECT_PIXEL(p, 25, 25, red);
    EXPECT_PIXEL(p, 70, 70, white);
}

// Two frames are drawn so the second shows the fallback holding: shaders stay off, no effect
// exists, the fallback is logged exactly once, and the red sprite is still drawn.
TEST_F(Frame, ABrokenEffectFallsBackToFixedFunctionOnce)
{
    startScene();
    r->effectText = "uniform float broken\n#vertex\nvoid main() { nonsense }\n";
    sprite("red", 0.0f, 0.0f, 10.0f, 10.0f)->setContrast(1.2f);
    frame();
    const auto p = frame();
    EXPECT_FALSE(r->shaders);
    EXPECT_EQ(r->effect, nullptr);
    int fallbacks = 0;
    for (const std::string& line : log.lines())
        fallbacks += line.find("Falling back to fixed function.") != std::string::npos;
    EXPECT_EQ(fallbacks, 1);
    EXPECT_PIXEL(p, 5, 5, red);
}

TEST_F(Frame, BarsCoverWhatLiesOutsideTheLetterboxInFullScreen)
{
    startScene();
    sprite("", -200.0f, -200.0f, 1680.0f, 1120.0f); // white over everything
    RCRef<WhiteText> text(new WhiteText(0.0f, 0.0f, Align::TOP, Align::LEFT));
    text->visible = false;
    // Cleared here so that the check after the first full-screen frame shows the mode change
    // marked the text again.
    text->dirty = false;
    scene->textBlocks.push_back(text.get());
    r->settingsWidth = 1024;
    r->settingsHeight = 768;
    // A window of the display's size: the full screen is granted. Placed in a
    // corner, it leaves the pointer to the other tests on the shared display.
    MoveWindow(r->window, 1900, 1060, 1920, 1080, FALSE);
    r->setFullscreen(true);
    EXPECT_TRUE(r->isFullscreen());
    // Windows of other tests on the shared display may take the activation,
    // which minimises a full-screen game.
    const auto frame = [this] {
        windowState.minimised = false;
        return Frame::frame();
    };
    // For 1024x768 the 16:9 height is 1024 x 9 / 16 = 576, centred with (768 - 576) / 2 = 96 rows
    // above, so rows 96 to 671 are white and rows 95 and 672 are black bars.
    auto p = frame();
    EXPECT_EQ(log.count("Resolution set to 1024x768 and viewport to 1024x576+0+96."), 1);
    EXPECT_TRUE(text->dirty); // to be rasterised for the new viewport
    ASSERT_EQ(p.width, 1024u);
    ASSERT_EQ(p.height, 768u);
    EXPECT_PIXEL(p, 500, 95, black);
    EXPECT_PIXEL(p, 500, 96, white);
    EXPECT_PIXEL(p, 500, 671, white);
    EXPECT_PIXEL(p, 500, 672, black);
    EXPECT_PIXEL(p, 0, 0, black);

    // With resetFlag raised, the next frame is expected to use 2560x1080: the width becomes 1080 x
    // 16 / 9 = 1920, and (2560 - 1920) / 2 = 320, so columns 320 to 2239 are white.
    r->settingsWidth = 2560;
    r->settingsHeight = 1080;
    r->resetFlag = true;
    p = frame();
    EXPECT_EQ(windowState.viewport, (Viewport{320, 0, 1920, 1080}));
    EXPECT_PIXEL(p, 319, 500, black);
    EXPECT_PIXEL(p, 320, 500, white);
    EXPECT_PIXEL(p, 2239, 500, white);
    EXPECT_PIXEL(p, 2240, 500, black);

    // Back in windowed mode the viewport is the whole 1280x720 buffer, so the corner pixel is
    // white and no bar remains; the window must also no longer be captured.
    r->setFullscreen(false);
    p = frame();
    EXPECT_EQ(log.count("Resolution set to 1280x720 and viewport to 1280x720+0+0."), 1);
    EXPECT_FALSE(r->captured);
    EXPECT_PIXEL(p, 0, 0, white);
}

// The minimised frame draws nothing, so the buffer still shows the sprite at its first place and
// not at x 100.
TEST_F(Frame, NothingIsDrawnWhileMinimised)
{
    startScene();
    StaticSprite* s = sprite("red", 0.0f, 0.0f, 10.0f, 10.0f);
    frame();
    s->setX(100.0f);
    windowState.minimised = true;
    const auto p = frame();
    EXPECT_PIXEL(p, 5, 5, red);
    EXPECT_PIXEL(p, 105, 5, black);
}

// The cached quad is offset by half a pixel: x 0 gives left -0.5. A move of 0.00005 leaves it
// unchanged, while a move to 30 rewrites it to 29.5. Alpha 0.5 is stored as 128, and red at half
// alpha over black reads (128, 0, 0).
TEST_F(Frame, AStillSpriteKeepsItsQuadAndAMovedOneIsRewritten)
{
    startScene();
    StaticSprite* s = sprite("red", 0.0f, 0.0f, 10.0f, 10.0f);
    frame();
    auto* data = static_cast<DesktopDX9DrawableData*>(s->getDrawableData());
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->left, -0.5f);
    EXPECT_FLOAT_EQ(data->top, -0.5f);
    EXPECT_EQ(data->alpha, 255);
    EXPECT_FLOAT_EQ(data->uMax, 1.0f);
    s->setX(0.00005f);
    frame();
    EXPECT_FLOAT_EQ(data->left, -0.5f); // below the threshold
    s->setX(30.0f);
    s->setAlpha(0.5f);
    const auto p = frame();
    EXPECT_FLOAT_EQ(data->left, 29.5f);
    EXPECT_EQ(data->alpha, 128);
    EXPECT_PIXEL(p, 35, 5, (Rgb{128, 0, 0}));
}

struct ViewportCase {
    int width, height;
    Viewport expected;
};

// Each size gets the largest centred 16:9 rectangle. For 1280x1024 the height is 720, with (1024 -
// 720) / 2 = 152 rows above it. For 1280x721 the half row of spare space rounds up to an offset of
// 1.
TEST(Viewport, LetterboxesSixteenByNine)
{
    const ViewportCase cases[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {1920, 1080, {0, 0, 1920, 1080}},
        {1024, 768, {0, 96, 1024, 576}},
        {1280, 1024, {0, 152, 1280, 720}},
        {2560, 1080, {320, 0, 1920, 1080}},
        {1366, 768, {0, 0, 1365, 768}},
        // Centring rounds half a pixel up.
        {1280, 721, {0, 1, 1280, 720}},
        {1921, 1080, {1, 0, 1920, 1080}},
    };
    for (const ViewportCase& c : cases)
        EXPECT_EQ(computeViewport(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

} // namespace
} // namespace vorel::test
