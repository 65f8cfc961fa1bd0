// The sample game's pictures and the intro video's frames, drawn from simple
// shapes. Room backgrounds are 1280x720 PNG; sprites are WebP with alpha.

#include "tools/SampleAssets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorel {

namespace {

// Shared palette; alpha defaults to 255, so these colours are opaque and replace whatever they
// cover.
constexpr Rgba skyTop{92, 148, 214}, skyBottom{206, 226, 240}, sun{255, 226, 120};
constexpr Rgba grassFar{104, 160, 72}, grassNear{58, 118, 44}, hill{128, 164, 120};
constexpr Rgba wall{226, 206, 168}, roof{150, 70, 52}, pathStone{196, 180, 150};
constexpr Rgba wood{128, 82, 44}, woodDark{92, 56, 28}, gold{232, 184, 60}, goldDark{168, 124, 30};
constexpr Rgba leafDark{40, 96, 40}, leafLight{72, 140, 60};
constexpr Rgba skin{240, 200, 164}, hair{92, 60, 36}, coat{52, 88, 168}, trousers{60, 56, 60}, shoe{36, 30, 28};
constexpr Rgba outline{20, 20, 24};

// Drawn back to front: the sky gradient ends at row 430, where the grass gradient begins and hides
// the hills' lower parts. The house, path and tufts come after.
Canvas gardenBackground()
{
    Canvas c(1280, 720);
    c.verticalGradient(0, 430, skyTop, skyBottom);
    c.fillEllipse(180, 110, 60, 60, sun);
    c.fillEllipse(300, 440, 420, 110, hill);
    c.fillEllipse(760, 450, 360, 80, mix(hill, grassFar, 0.5f));
    c.verticalGradient(430, 720, grassFar, grassNear);
    // The house with the door's frame; the door itself is a sprite.
    c.fillRect(820, 150, 460, 330, wall);
    // The roof's lower edge at y = 160 lies below the wall's top at 150, so roof and wall overlap
    // with no gap.
    c.fillPolygon({{790, 160}, {1050, 40}, {1280, 120}, {1280, 160}}, roof);
    // The dark frame is 164x236, which is 24 px wider and 16 px taller than the 140x220 door
    // pictures.
    c.fillRect(878, 238, 164, 236, woodDark);
    for (float x : {1110.0f, 1200.0f})
        c.fillRect(x, 230, 60, 80, {120, 160, 200});
    c.fillPolygon({{900, 474}, {1020, 474}, {1140, 720}, {720, 720}}, pathStone);
    // Sixty tufts are placed by a fixed formula: x steps by 97 modulo 1280, and y by 53 modulo 240
    // below row 470. For i = 14, x = 1358 % 1280 = 78 and y = 470 + 742 % 240 = 492.
    for (int i = 0; i < 60; ++i) {
        const float x = static_cast<float>((i * 97) % 1280);
        const float y = 470.0f + static_cast<float>((i * 53) % 240);
        c.fillPolygon({{x, y}, {x + 4, y - 14}, {x + 8, y}}, mix(grassNear, leafLight, 0.6f));
    }
    return c;
}

Canvas hallBackground()
{
    Canvas c(1280, 720);
    c.verticalGradient(0, 480, {96, 48, 40}, {140, 82, 62});
    // 32 columns of 40 px span the 1280 width and 6 rows span 480 to 720; the parity of column +
    // row alternates light and dark tiles into a checkerboard.
    for (int tile = 0; tile < 32 * 6; ++tile) {
        const int column = tile % 32, row = tile / 32;
        c.fillRect(static_cast<float>(column * 40), 480.0f + static_cast<float>(row * 40), 40, 40,
                   (column + row) % 2 ? Rgba{200, 190, 170} : Rgba{90, 80, 72});
    }
    // The window with moonlight, the doorway back to the garden, a table.
    c.fillRect(550, 110, 220, 240, woodDark);
    // The glass sits 12 px inside the frame, and the two bars drawn across it split the window
    // into four panes.
    c.fillRect(562, 122, 196, 216, {40, 56, 110});
    c.fillEllipse(700, 180, 30, 30, {236, 236, 210});
    c.fillRect(655, 122, 10, 216, woodDark);
    c.fillRect(562, 225, 196, 10, woodDark);
    // The doorway's dark opening sits 12 px inside its frame and runs down to row 500, below where
    // the floor begins at 480.
    c.fillRect(60, 220, 170, 280, woodDark);
    c.fillRect(72, 232, 146, 268, {24, 18, 14});
    // A tabletop and two legs.
    c.fillRect(940, 380, 170, 20, wood);
    c.fillRect(955, 400, 16, 90, woodDark);
    c.fillRect(1080, 400, 16, 90, woodDark);
    return c;
}

Canvas door(bool open)
{
    Canvas c(140, 220);
    if (open) {
        // fill replaces every pixel, so the open door's picture is fully opaque. The leaf is a
        // trapezoid 220 px tall at x = 100, narrowing to 196 px at the right edge.
        c.fill({26, 18, 12, 255});
        c.fillPolygon({{100, 0}, {140, 12}, {140, 208}, {100, 220}}, wood);
        c.fillEllipse(110, 112, 5, 6, gold);
        return c;
    }
    // The closed door is opaque as well: three thin lines, two battens across it and a knob.
    c.fill(wood);
    for (float x : {34.0f, 69.0f, 104.0f})
        c.fillRect(x, 0, 3, 220, woodDark);
    c.fillRect(0, 40, 140, 10, woodDark);
    c.fillRect(0, 170, 140, 10, woodDark);
    c.fillEllipse(118, 112, 7, 7, gold);
    return c;
}

// A key lying along the picture's width, sized to it.
Canvas key(int width, int height)
{
    Canvas c(width, height);
    // Every measure is a fraction of the picture's size, so the same drawing serves the 48x24 and
    // 64x64 keys. Three nested ellipses (dark, gold, dark) make the ring, then a shaft, and two
    // teeth hang down from its middle.
    const float w = static_cast<float>(width), h = static_cast<float>(height), mid = h / 2.0f;
    c.fillEllipse(w * 0.2f, mid, w * 0.18f, h * 0.4f, goldDark);
    c.fillEllipse(w * 0.2f, mid, w * 0.14f, h * 0.32f, gold);
    c.fillEllipse(w * 0.2f, mid, w * 0.06f, h * 0.13f, goldDark);
    c.fillRect(w * 0.36f, mid - h * 0.08f, w * 0.6f, h * 0.16f, gold);
    c.fillRect(w * 0.78f, mid, w * 0.07f, h * 0.3f, gold);
    c.fillRect(w * 0.9f, mid, w * 0.06f, h * 0.22f, gold);
    return c;
}

Canvas bush()
{
    Canvas c(320, 180);
    // Each blob is {centre x, centre y, radius}; all dark ellipses are drawn first so that none
    // covers a highlight, then each blob gets a smaller light ellipse shifted up and left.
    const float blobs[][3] = {{60, 120, 60}, {140, 100, 70}, {230, 120, 64}, {280, 150, 40}, {100, 150, 50}};
    for (const auto& b : blobs)
        c.fillEllipse(b[0], b[1], b[2], b[2] * 0.8f, leafDark);
    for (const auto& b : blobs)
        c.fillEllipse(b[0] - b[2] * 0.2f, b[1] - b[2] * 0.25f, b[2] * 0.5f, b[2] * 0.35f, leafLight);
    // A dark strip over the bottom 15 rows gives the bush a straight lower edge.
    c.fillRect(0, 165, 320, 15, leafDark);
    return c;
}

Canvas butterfly(bool open)
{
    Canvas c(40, 32);
    const Rgba wing{236, 120, 40}, spot{250, 220, 120};
    // spread sets the wing width: 14 px open and 5 px closed. side mirrors each set of wings about
    // x = 20.
    const float spread = open ? 14.0f : 5.0f;
    for (float side : {-1.0f, 1.0f}) {
        c.fillEllipse(20 + side * spread * 0.7f, 11, spread, 10, wing);
        c.fillEllipse(20 + side * spread * 0.6f, 23, spread * 0.7f, 7, wing);
        c.fillEllipse(20 + side * spread * 0.8f, 10, spread * 0.35f, 3, spot);
    }
    c.fillRect(19, 6, 2, 22, outline);
    return c;
}

Canvas candle(int frame)
{
    Canvas c(32, 64);
    // One value per frame, so frame must be 0, 1 or 2. The outer flame has alpha 220, and drawn
    // over the transparent background it stays partly see-through; the inner core is narrower and
    // sits lower.
    const float sway[] = {0.0f, 2.0f, -1.5f}, height[] = {12.0f, 15.0f, 10.0f};
    c.fillRect(10, 34, 12, 30, {246, 238, 214});
    c.fillRect(15, 28, 2, 7, outline);
    c.fillEllipse(16 + sway[frame], 30 - height[frame] * 0.6f, 6, height[frame], {255, 160, 40, 220});
    c.fillEllipse(16 + sway[frame] * 0.5f, 30 - height[frame] * 0.45f, 3, height[frame] * 0.6f, {255, 240, 170});
    return c;
}

Canvas bell()
{
    Canvas c(64, 64);
    c.fillRect(30, 0, 4, 10, outline);
    // The body polygon flares out between rows 44 and 52; the ellipse rounds the top, and the
    // clapper circle hangs below the rim.
    c.fillPolygon({{20, 14}, {44, 14}, {50, 44}, {58, 52}, {6, 52}, {14, 44}}, gold);
    c.fillEllipse(32, 14, 12, 6, gold);
    c.fillRect(8, 48, 48, 4, goldDark);
    c.fillEllipse(32, 56, 5, 5, goldDark);
    return c;
}

// The hero, feet at the bottom centre. phase < 0 stands; otherwise the walk
// cycle's angle in radians.
Canvas hero(float phase)
{
    Canvas c(96, 192);
    // The legs are drawn first so the coat covers their tops. Standing sets the feet 8 px either
    // side; walking swings them by 20 * sin(phase), with the second leg offset by pi. A foot lifts
    // up to 6 px while its cosine is positive. At phase 0 both swings are about 0, and the lifts
    // are 6 and 0.
    const bool standing = phase < 0.0f;
    for (int side = 0; side < 2; ++side) {
        const float swing = standing ? (side ? 8.0f : -8.0f)
                                     : 20.0f * std::sin(phase + static_cast<float>(side) * std::numbers::pi_v<float>);
        const float footX = 48.0f + swing;
        const float lift = standing ? 0.0f : std::max(0.0f, 6.0f * std::cos(phase + side * std::numbers::pi_v<float>));
        c.fillPolygon({{42, 118}, {54, 118}, {footX + 6, 184 - lift}, {footX - 6, 184 - lift}}, trousers);
        c.fillEllipse(footX + 3, 186 - lift, 11, 5, shoe);
    }
    c.fillRect(28, 58, 40, 66, coat);
    c.fillRect(28, 116, 40, 8, {40, 32, 28});
    for (int side = 0; side < 2; ++side) {
        // The arm on each side takes -14 times the sine that moves that side's leg, so each arm
        // swings against its leg; a skin circle marks the hand.
        const float swing = standing ? 0.0f : -14.0f * std::sin(phase + static_cast<float>(side) * std::numbers::pi_v<float>);
        const float shoulder = side ? 64.0f : 32.0f;
        c.fillPolygon({{shoulder - 5, 62}, {shoulder + 5, 62}, {shoulder + swing + 4, 114}, {shoulder + swing - 4, 114}},
                      mix(coat, outline, 0.25f));
        c.fillEllipse(shoulder + swing, 117, 5, 5, skin);
    }
    // Neck, face, hair, two eyes and the mouth, drawn over the coat.
    c.fillRect(42, 48, 12, 12, skin);
    c.fillEllipse(48, 32, 17, 20, skin);
    c.fillEllipse(48, 18, 18, 10, hair);
    c.fillEllipse(42, 32, 2, 3, outline);
    c.fillEllipse(54, 32, 2, 3, outline);
    c.fillRect(43, 42, 10, 2, {160, 80, 70});
    return c;
}

Canvas cursor()
{
    Canvas c(32, 32);
    // A dark arrow, then a smaller white arrow inset inside it, which leaves a dark border; the
    // tip is at the picture's top-left corner.
    c.fillPolygon({{0, 0}, {0, 26}, {7, 20}, {12, 31}, {17, 29}, {12, 18}, {21, 18}}, outline);
    c.fillPolygon({{2, 4}, {2, 21}, {7, 16}, {12, 27}, {14, 26}, {9, 15}, {16, 15}}, {250, 250, 250});
    return c;
}

Canvas inventoryBar()
{
    Canvas c(1280, 80);
    // fill stores alpha 170 as given; the gold line blends over it, so its rows get alpha 220 +
    // 170*35/255 = 243.
    c.fill({20, 20, 32, 170});
    c.fillRect(0, 76, 1280, 4, {200, 170, 90, 220});
    return c;
}

} // namespace

const std::vector<SamplePicture>& samplePictures()
{
    // Built once on the first call. Each path's extension decides PNG or WebP in
    // generateSampleAssets. The four walk frames sample the cycle at 0, pi/2, pi and 3pi/2.
    static const std::vector<SamplePicture> pictures{
        {"rooms/garden/background.png", gardenBackground},
        {"rooms/garden/door-closed.webp", [] { return door(false); }},
        {"rooms/garden/door-open.webp", [] { return door(true); }},
        {"rooms/garden/key.webp", [] { return key(48, 24); }},
        {"rooms/garden/bush.webp", bush},
        {"rooms/garden/butterfly1.webp", [] { return butterfly(true); }},
        {"rooms/garden/butterfly2.webp", [] { return butterfly(false); }},
        {"rooms/hall/background.png", hallBackground},
        {"rooms/hall/candle1.webp", [] { return candle(0); }},
        {"rooms/hall/candle2.webp", [] { return candle(1); }},
        {"rooms/hall/candle3.webp", [] { return candle(2); }},
        {"rooms/hall/bell.webp", bell},
        {"characters/hero/stand.webp", [] { return hero(-1.0f); }},
        {"characters/hero/walk1.webp", [] { return hero(0.0f); }},
        {"characters/hero/walk2.webp", [] { return hero(std::numbers::pi_v<float> * 0.5f); }},
        {"characters/hero/walk3.webp", [] { return hero(std::numbers::pi_v<float>); }},
        {"characters/hero/walk4.webp", [] { return hero(std::numbers::pi_v<float> * 1.5f); }},
        {"items/key.webp", [] { return key(64, 64); }},
        {"ui/cursor.webp", cursor},
        {"ui/bar.webp", inventoryBar},
    };
    return pictures;
}

VideoFormat sampleVideoFormat()
{
    return {512, 288, 24, 48};
}

// A sunrise over the hills with the hero walking by.
Canvas sampleVideoFrame(int index)
{
    // t runs from 0 at the first frame toward 1 at the last, and drives the sky colours, the sun's
    // rise of up to 120 px and the hero's crossing.
    const float t = static_cast<float>(index) / static_cast<float>(sampleVideoFormat().frames);
    Canvas c(512, 288);
    c.fill({0, 0, 0, 255});
    c.verticalGradient(0, 200, mix({20, 24, 60}, skyTop, t), mix({90, 60, 90}, skyBottom, t));
    c.fillEllipse(256, 200 - 120 * t, 36, 36, sun);
    c.fillEllipse(140, 210, 220, 50, hill);
    c.verticalGradient(200, 288, grassFar, grassNear);
    // The walk phase advances 0.5 rad per frame, and left moves from -60 to 500, so the figure
    // starts outside the left edge.
    const Canvas figure = hero(static_cast<float>(index) * 0.5f);
    const float left = -60.0f + 560.0f * t;
    // Every second pixel of every second row halves the 96x192 hero; each pixel is drawn as a 1x1
    // rectangle, which covers exactly one pixel and blends, so transparent parts leave the scene
    // showing.
    for (int y = 0; y < figure.getHeight(); y += 2) {
        for (int x = 0; x < figure.getWidth(); x += 2) {
            const Rgba p = figure.pixel(x, y);
            c.fillRect(left + static_cast<float>(x) / 2.0f, 176.0f + static_cast<float>(y) / 2.0f, 1, 1, p);
        }
    }
    return c;
}

} // namespace vorel
