#include "render/DesktopDX9Text.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>

#include <zlib.h>

#include <gmock/gmock.h>

#include "platform/d3d9/BackBuffer.h"
#include "render/TextLayout.h"
#include "tests/text/TextRendererFixture.h"

namespace vorel {
namespace {

using testing::ElementsAre;

using DesktopDX9TextTest = test::TextRendererFixture;

TEST_F(DesktopDX9TextTest, TheFactoryMakesADirtyWhiteBlockWithoutATexture) {
    start();
    const RCRef<DesktopDX9Text> text(static_cast<DesktopDX9Text*>(
        factory.createText("Hello", 12.0f, 34.0f, 400.0f, Align::BOTTOM, Align::RIGHT)));
    EXPECT_EQ(text->getRefCount(), 1);
    EXPECT_TRUE(text->dirty);
    EXPECT_EQ(text->text, "Hello");
    EXPECT_EQ(text->x, 12.0f);
    EXPECT_EQ(text->y, 34.0f);
    EXPECT_EQ(text->maxWidth, 400.0f);
    EXPECT_EQ(text->verticalAlignment, Align::BOTTOM);
    EXPECT_EQ(text->horizontalAlignment, Align::RIGHT);
    EXPECT_EQ(text->red, 1.0f);
    EXPECT_EQ(text->green, 1.0f);
    EXPECT_EQ(text->blue, 1.0f);
    EXPECT_EQ(text->alpha, 1.0f);
    EXPECT_TRUE(text->visible);
    EXPECT_EQ(text->getTexture(), nullptr);
}

// The getters rasterise once; the texture holds the laid-out picture at its
// top left and is named after the text.
TEST_F(DesktopDX9TextTest, MeasuringRasterisesOnceAtTheViewportsSize) {
    start();
    const auto text = makeText("Hello\nWorld");
    const float width = text->getWidth();
    DesktopDX9Texture* texture = text->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(text->dirty);
    const TextLayout layout(fontFace, "Hello\nWorld", 1000.0f, 96);
    EXPECT_EQ(text->getContentWidth(), static_cast<float>(layout.contentWidth()));
    EXPECT_EQ(text->getContentHeight(), static_cast<float>(layout.contentHeight()));
    EXPECT_FLOAT_EQ(width, text->getContentWidth());
    EXPECT_FLOAT_EQ(text->getHeight(), text->getContentHeight());
    EXPECT_EQ(text->getTexture(), texture);
    EXPECT_EQ(text->prepareTexture(), texture);

    EXPECT_EQ(texture->name, "Hello\nWorld");
    EXPECT_TRUE(texture->hasAlpha);
    EXPECT_EQ(texture->imageWidth, layout.contentWidth());
    EXPECT_EQ(texture->imageHeight, layout.contentHeight());
    EXPECT_EQ(static_cast<float>(texture->textureWidth), text->getTextureWidth());
    EXPECT_EQ(static_cast<float>(texture->textureHeight), text->getTextureHeight());
    if (dx9->nonPowerOfTwo) {
        EXPECT_EQ(texture->textureWidth, texture->imageWidth);
        EXPECT_EQ(texture->textureHeight, texture->imageHeight);
    }
    EXPECT_NE(texture->getD3DTexture(), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DesktopDX9TextTest, WithoutNonPowerOfTwoTexturesTheSizesAreRoundedUp) {
    start();
    dx9->nonPowerOfTwo = false;
    const auto text = makeText("Hi");
    ASSERT_NE(text->prepareTexture(), nullptr);
    const DesktopDX9Texture& texture = *text->getTexture();
    EXPECT_EQ(texture.textureWidth, static_cast<int>(std::bit_ceil(static_cast<unsigned>(texture.imageWidth))));
    EXPECT_EQ(texture.textureHeight, static_cast<int>(std::bit_ceil(static_cast<unsigned>(texture.imageHeight))));
    EXPECT_GT(texture.textureWidth, texture.imageWidth);
    for (int y = 0; y < texture.textureHeight; ++y)
        for (int x = texture.imageWidth - 6; x < texture.textureWidth; ++x)
            EXPECT_THAT(texel(*text, x, y), ElementsAre(0, 0, 0, 0)) << x << "," << y;
}

// Red shows as red: the texture is A8R8G8B8, blue in byte 0, red in byte 2.
TEST_F(DesktopDX9TextTest, TheTextureHoldsTheGlyphsPremultipliedInTheTextColour) {
    start();
    const auto text = makeText("I");
    text->setRed(1.0f);
    text->setGreen(0.0f);
    text->setBlue(0.2f);
    ASSERT_NE(text->prepareTexture(), nullptr);
    int full = 0, rim = 0;
    const DesktopDX9Texture& texture = *text->getTexture();
    for (int y = 0; y < texture.imageHeight; ++y)
        for (int x = 0; x < texture.imageWidth; ++x) {
            const auto [b, g, r, a] = texel(*text, x, y);
            EXPECT_EQ(g, 0);
            EXPECT_LE(r, a);
            if (r == 255) {
                ++full;
                EXPECT_EQ(b, 51);
            } else if (r == 0 && a > 0) {
                ++rim;
            }
        }
    EXPECT_GT(full, 50);
    EXPECT_GT(rim, 20);
}

// Sizes follow the viewport: 96 dpi on 720 rows, 144 on 1080; the width in
// virtual units divides by the viewport's width.
TEST_F(DesktopDX9TextTest, AFullHdViewportRasterisesOneAndAHalfTimesLarger) {
    start();
    MoveWindow(dx9->window, 1900, 1060, 1920, 1080, FALSE); // in a corner, out of other tests' way
    dx9->resetFlag = true;
    dx9->update(0.0f);
    ASSERT_EQ(dx9->getViewportHeight(), 1080);
    const auto text = makeText("Some words to wrap", 150.0f);
    const float width = text->getWidth();
    const TextLayout layout(fontFace, "Some words to wrap", 150.0f, 144);
    EXPECT_EQ(text->getContentWidth(), static_cast<float>(layout.contentWidth()));
    EXPECT_EQ(text->getContentHeight(), static_cast<float>(layout.contentHeight()));
    EXPECT_FLOAT_EQ(width, text->getContentWidth() * 1280.0f / 1920.0f);
    EXPECT_FLOAT_EQ(text->getHeight(), text->getContentHeight() * 720.0f / 1080.0f);
}

// A device reset makes the scene's texts dirty; the next frame lays them out
// at the new viewport's size.
TEST_F(DesktopDX9TextTest, AResetToFullScreenRasterisesTheScenesTextsLarger) {
    start();
    const auto text = makeText("Resize");
    scene->textBlocks.emplace_back(text.get());
    dx9->update(0.0f);
    const float windowedHeight = text->getContentHeight();
    // Full screen is granted to a window of the display's size; in a corner,
    // it is out of other tests' way.
    MoveWindow(dx9->window, 1900, 1060, 1920, 1080, FALSE);
    dx9->setFullscreen(true);
    dx9->update(0.0f);
    ASSERT_EQ(dx9->getViewportHeight(), 1080);
    EXPECT_FALSE(text->dirty);
    EXPECT_EQ(text->getContentHeight(),
              static_cast<float>(TextLayout(fontFace, "Resize", 1000.0f, 144).contentHeight()));
    EXPECT_GT(text->getContentHeight(), windowedHeight);
}

// Measured before the device exists, as in the scripts' main(), a text is
// laid out for the virtual screen: the size a 1280 x 720 viewport gives later.
TEST_F(DesktopDX9TextTest, MeasuringBeforeTheDeviceUsesTheVirtualScreen) {
    create();
    const auto text = makeText("Measured early", 150.0f);
    const float width = text->getWidth();
    const float height = text->getHeight();
    const TextLayout layout(fontFace, "Measured early", 150.0f, 96);
    EXPECT_EQ(width, static_cast<float>(layout.contentWidth()));
    EXPECT_EQ(height, static_cast<float>(layout.contentHeight()));
    EXPECT_EQ(text->getTexture(), nullptr);
    EXPECT_TRUE(text->dirty);

    ASSERT_TRUE(dx9->init());
    started = true;
    scene->textBlocks.emplace_back(text.get());
    dx9->update(0.0f);
    ASSERT_NE(text->getTexture(), nullptr);
    EXPECT_EQ(text->getWidth(), width);
    EXPECT_EQ(text->getHeight(), height);
}

// A text table's "\u00E4" (one Latin-1 byte) and UTF-8 draw the same letter,
// not the missing glyph that a character outside the font draws.
TEST_F(DesktopDX9TextTest, LatinOneAndUtf8LettersDrawTheSamePixels) {
    start();
    const auto latin1 = makeText("l\xE4" "dt");
    const auto utf8 = makeText("l\xC3\xA4" "dt");
    const auto missing = makeText("l\xF4\x8F\xBF\xBF" "dt");
    ASSERT_EQ(FT_Get_Char_Index(fontFace, 0x10FFFF), 0u);
    auto picture = [](const DesktopDX9Text& text) {
        std::vector<std::array<std::uint8_t, 4>> texels;
        const DesktopDX9Texture& texture = *text.getTexture();
        for (int y = 0; y < texture.imageHeight; ++y)
            for (int x = 0; x < texture.imageWidth; ++x)
                texels.push_back(texel(text, x, y));
        return texels;
    };
    for (const auto* text : {&latin1, &utf8, &missing})
        ASSERT_NE((*text)->prepareTexture(), nullptr);
    EXPECT_EQ(latin1->getContentWidth(), utf8->getContentWidth());
    EXPECT_TRUE(picture(*latin1) == picture(*utf8));
    EXPECT_FALSE(picture(*latin1) == picture(*missing));
}

// The CRC-32 of every texel of the block's allocated texture, row by row.
unsigned long texelsCrc(const DesktopDX9Text& text) {
    const DesktopDX9Texture& texture = *text.getTexture();
    IDirect3DTexture9* d3d = texture.getD3DTexture();
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(d3d->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    unsigned long crc = crc32(0, nullptr, 0);
    for (int y = 0; y < texture.textureHeight; ++y)
        crc = crc32(crc, static_cast<const Bytef*>(locked.pBits) + locked.Pitch * y,
                    static_cast<uInt>(texture.textureWidth * 4));
    d3d->UnlockRect(0);
    return crc;
}

// Texts of DejaVu Sans, whose accents lie within the laid-out box, keep the
// textures they have always had, at 720 and at 1080 rows. The checksums are
// those of FreeType 2.12 with DejaVu 2.37 (Debian 12): another version of
// either may draw other pixels.
TEST_F(DesktopDX9TextTest, TextsWhoseInkFitsKeepTheirTextures) {
    start();
    ASSERT_TRUE(dx9->nonPowerOfTwo);
    const char* const accents = "\xC3\x85\xC3\x89\xC3\x8A \xC3\x84\xC3\x96\xC3\x9C \xC3\x80\xC3\x82\xC3\x8E\xC3\x91 \xC5\xB0\xC5\x98";
    const struct {
        int viewportHeight;
        const char* text;
        Align alignment;
        int width, height;
        unsigned long crc;
    } cases[] = {
        {720, "Ein kleiner Messingschl\xC3\xBCssel.", Align::LEFT, 637, 70, 1509508123ul},
        {720, accents, Align::LEFT, 399, 70, 2268245846ul},
        {720, "Die T\xC3\xBCr ist verschlossen.\nDas Spiel schlie\xC3\x9Ft.", Align::CENTER, 542, 107, 2048704206ul},
        {1080, accents, Align::LEFT, 587, 97, 2568305696ul},
        {1080, "Die T\xC3\xBCr ist verschlossen.\nDas Spiel schlie\xC3\x9Ft.", Align::CENTER, 799, 153, 1332485033ul},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewportHeight) + " " + c.text);
        if (c.viewportHeight != dx9->getViewportHeight()) {
            MoveWindow(dx9->window, 1900, 1060, 1920, 1080, FALSE); // in a corner, out of other tests' way
            dx9->resetFlag = true;
            dx9->update(0.0f);
            ASSERT_EQ(dx9->getViewportHeight(), c.viewportHeight);
        }
        const auto text = makeText(c.text, 1000.0f, Align::TOP, c.alignment);
        ASSERT_NE(text->prepareTexture(), nullptr);
        EXPECT_EQ(text->getTexture()->textureWidth, c.width);
        EXPECT_EQ(text->getTexture()->textureHeight, c.height);
        EXPECT_EQ(texelsCrc(*text), c.crc);
    }
}

// A text too large for any texture is skipped with one log line; it is not
// laid out again every frame, and the frame goes on.
TEST_F(DesktopDX9TextTest, ATextBeyondTheLargestTextureIsSkippedOnce) {
    start();
    std::string words;
    for (int i = 0; i < 600; ++i)
        words += "line\n";
    const auto text = makeText(words);
    scene->textBlocks.emplace_back(text.get());
    dx9->update(0.0f);
    dx9->update(0.0f);
    EXPECT_EQ(text->getTexture(), nullptr);
    EXPECT_FALSE(text->dirty);
    const auto skipped = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.rfind("Skipped a text of 3000 bytes: no texture of ", 0) == 0;
    });
    EXPECT_EQ(skipped, 1);
    EXPECT_GT(text->getHeight(), 8192.0f);
}

TEST_F(DesktopDX9TextTest, OnlyColourAndHorizontalAlignmentChangesRasteriseAgain) {
    start();
    const auto text = makeText("Two\nlines", 1000.0f, Align::TOP, Align::CENTER);
    ASSERT_NE(text->prepareTexture(), nullptr);
    const struct {
        const char* change;
        void (*apply)(DesktopDX9Text&);
        bool dirty;
    } cases[] = {
        {"red within 0.001", [](DesktopDX9Text& t) { t.setRed(1.0005f); }, false},
        {"blue within 0.001", [](DesktopDX9Text& t) { t.setBlue(0.9992f); }, false},
        {"position, alpha, visibility, vertical alignment",
         [](DesktopDX9Text& t) {
             t.x = 5.0f;
             t.y = 6.0f;
             t.alpha = 0.5f;
             t.visible = false;
             t.verticalAlignment = Align::CENTER;
         },
         false},
        {"red", [](DesktopDX9Text& t) { t.setRed(0.5f); }, true},
        {"green", [](DesktopDX9Text& t) { t.setGreen(0.0f); }, true},
        {"same horizontal alignment", [](DesktopDX9Text& t) { t.setHorizontalAlignment(Align::CENTER); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const DesktopDX9Texture* before = text->getTexture();
        c.apply(*text);
        EXPECT_EQ(text->dirty, c.dirty);
        text->prepareTexture();
        EXPECT_EQ(text->getTexture() != before, c.dirty);
        EXPECT_FALSE(text->dirty);
    }
    EXPECT_EQ(text->red, 0.5f);
    EXPECT_EQ(text->green, 0.0f);
}

// The shorter line starts further right when centred; switching to LEFT
// moves it to the margin.
TEST_F(DesktopDX9TextTest, SwitchingToLeftAlignmentRedrawsTheLines) {
    start();
    const auto text = makeText("i\nWWWWWW", 1000.0f, Align::TOP, Align::CENTER);
    auto firstColumnOfFirstLine = [&] {
        const DesktopDX9Texture& texture = *text->getTexture();
        const int firstLineRows = texture.imageHeight / 2;
        for (int x = 0; x < texture.imageWidth; ++x)
            for (int y = 0; y < firstLineRows; ++y)
                if (texel(*text, x, y)[0] != 0)
                    return x;
        return -1;
    };
    ASSERT_NE(text->prepareTexture(), nullptr);
    const int centred = firstColumnOfFirstLine();
    text->setHorizontalAlignment(Align::LEFT);
    ASSERT_NE(text->prepareTexture(), nullptr);
    const int left = firstColumnOfFirstLine();
    EXPECT_GE(left, 8);
    EXPECT_LT(left, 16);
    EXPECT_GT(centred, left + 50);
}

// Without the font nothing is rasterised, measured or drawn, and the failure
// is logged once.
TEST_F(DesktopDX9TextTest, WithoutTheFontBlocksStayEmptyAndDirty) {
    useArchive({});
    start();
    const auto text = makeText("Lost");
    EXPECT_EQ(text->getWidth(), 0.0f);
    EXPECT_EQ(text->getHeight(), 0.0f);
    EXPECT_EQ(text->prepareTexture(), nullptr);
    EXPECT_TRUE(text->dirty);
    scene->textBlocks.emplace_back(text.get());
    dx9->update(0.0f);
    dx9->update(0.0f);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "Could not open fonts/baramond"), 1);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "Could not load font fonts/baramond. (No such file or directory)"), 1);
    EXPECT_TRUE(text->dirty);
}

// The frame draws the block's texture at its anchor, centred, clamped into
// the viewport.
TEST_F(DesktopDX9TextTest, TheFrameDrawsTheTextAtItsAnchor) {
    start();
    const auto text = makeText("MMMM", 1000.0f, Align::CENTER, Align::CENTER);
    text->x = 640.0f;
    text->y = 360.0f;
    text->setGreen(0.0f);
    text->setBlue(0.0f);
    scene->textBlocks.emplace_back(text.get());
    dx9->update(0.0f);
    ASSERT_NE(text->getTexture(), nullptr);
    const auto pixels = d3d9::readBackBuffer(dx9->device);
    const int halfWidth = static_cast<int>(text->getContentWidth()) / 2;
    const int halfHeight = static_cast<int>(text->getContentHeight()) / 2;
    int red = 0;
    for (int y = 0; y < static_cast<int>(pixels.height); ++y)
        for (int x = 0; x < static_cast<int>(pixels.width); ++x) {
            const D3DCOLOR colour = pixels.at(static_cast<UINT>(x), static_cast<UINT>(y));
            const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
            if (r > 200 && g < 30 && b < 30) {
                ++red;
                EXPECT_LE(std::abs(x - 640), halfWidth) << x << "," << y;
                EXPECT_LE(std::abs(y - 360), halfHeight) << x << "," << y;
            }
        }
    EXPECT_GT(red, 100);
}

// With a font whose accents rise above the laid-out box, the texture gets the
// rows they need on top and the frame draws it that many rows higher: the
// block keeps its size and place, its letters stand where they stood and the
// accent is drawn whole above them.
TEST_F(DesktopDX9TextTest, AccentsAboveTheBoxAreDrawnWhole) {
    useArchive("/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf");
    start();
    const auto plain = makeText("A");
    const auto accented = makeText("\xC7\xBA"); // A with ring and acute
    plain->x = 100.0f;
    accented->x = 300.0f;
    for (const auto* text : {&plain, &accented}) {
        (*text)->setGreen(0.0f);
        (*text)->setBlue(0.0f);
        scene->textBlocks.emplace_back(text->get());
    }
    dx9->update(0.0f);
    ASSERT_NE(accented->getTexture(), nullptr);
    const int above = accented->rowsAbove();
    EXPECT_EQ(plain->rowsAbove(), 0);
    ASSERT_GT(above, 0);
    EXPECT_EQ(accented->getContentHeight(), plain->getContentHeight());
    EXPECT_EQ(accented->getTexture()->imageHeight, static_cast<int>(accented->getContentHeight()));
    EXPECT_EQ(accented->getTextureHeight(), accented->getContentHeight() + static_cast<float>(above));

    // The first and the last row with red in the columns from x on.
    const auto pixels = d3d9::readBackBuffer(dx9->device);
    auto redRows = [&](int x) {
        std::pair<int, int> rows{-1, -1};
        for (int y = 0; y < static_cast<int>(pixels.height); ++y)
            for (int c = x; c < x + 100; ++c)
                if ((pixels.at(static_cast<UINT>(c), static_cast<UINT>(y)) >> 16 & 0xFF) != 0) {
                    rows.first = rows.first < 0 ? y : rows.first;
                    rows.second = y;
                }
        return rows;
    };
    const auto [plainTop, plainBottom] = redRows(100);
    const auto [accentTop, accentBottom] = redRows(300);
    EXPECT_EQ(accentBottom, plainBottom);
    EXPECT_GT(plainTop, 50);
    // The highest ink lies two rows, its rim, below the texture's first row.
    EXPECT_EQ(accentTop, 50 - above + 2);
    EXPECT_LT(accentTop, 50);
}

// An italic "f" whose ink reaches past the laid-out box on the left and the
// right: the texture gets the columns it needs on both sides and the frame
// draws it that many columns further left, so the letter stands where it
// stood and is drawn whole, its rim within the texture.
TEST_F(DesktopDX9TextTest, ItalicOverhangsAreDrawnWholeInPlace) {
    useArchive("/usr/share/fonts/opentype/urw-base35/URWBookman-DemiItalic.otf");
    start();
    const auto text = makeText("f");
    text->setGreen(0.0f);
    text->setBlue(0.0f);
    scene->textBlocks.emplace_back(text.get());
    dx9->update(0.0f);
    ASSERT_NE(text->getTexture(), nullptr);
    const int left = text->columnsLeft();
    const int width = static_cast<int>(text->getContentWidth());
    ASSERT_GT(left, 0);
    EXPECT_EQ(text->getTexture()->imageWidth, width);
    const int right = static_cast<int>(text->getTextureWidth()) - width - left;
    ASSERT_GT(right, 0);

    const auto pixels = d3d9::readBackBuffer(dx9->device);
    int first = -1, last = -1;
    for (int y = 0; y < static_cast<int>(pixels.height); ++y)
        for (int x = 0; x < static_cast<int>(pixels.width); ++x)
            if ((pixels.at(static_cast<UINT>(x), static_cast<UINT>(y)) >> 16 & 0xFF) > 0) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
    // The ink's outermost columns lie its rim (and on the right the column
    // that never gets one) within the texture.
    EXPECT_EQ(first, 100 - left + 2);
    EXPECT_EQ(last, 100 + width + right - 4);
}

TEST_F(DesktopDX9TextTest, ShutDownReleasesTheFont) {
    start();
    const auto text = makeText("Bye");
    ASSERT_NE(text->prepareTexture(), nullptr);
    ASSERT_NE(fontFace, nullptr);
    dx9->shutdown();
    started = false;
    EXPECT_EQ(fontFace, nullptr);
    EXPECT_EQ(fontLibrary, nullptr);
    EXPECT_EQ(text->getTexture()->getD3DTexture(), nullptr);
}

} // namespace
} // namespace vorel
