/*
 * Tests the renderer's texture loading and cache against real archives. Each test adds PNG or WebP
 * entries to the fixture's archive and starts the renderer. It then asks for textures by name and
 * checks the locked Direct3D texels, the cache's LRU list, the byte count and the request queue.
 * Pictures must arrive premultiplied in blue-green-red-alpha order, with the last row and column
 * copied into any padding. Entries that cannot be read must become a 64-pixel placeholder with one
 * log line giving the reason. Other tests cover the loader threads, eviction under a byte budget,
 * request ordering, shutdown and releases handed over from other threads; every archive.add must
 * come before start(), which writes the archive.
 */
#include "tests/data/ArchivePatch.h"
#include "tests/data/NoMemoryFileSystem.h"
#include "tests/core/NoThreadsCanStart.h"
#include "tests/render/RendererFixture.h"

#include <gmock/gmock.h>

#include <iterator>
#include <thread>

#include <zlib.h>

namespace vorel::test {
namespace {

// Encodes a width by height RGBA PNG in which every pixel has the same colour; for example,
// solidPng(1, 1, 10, 20, 30, 255) encodes the four bytes 10, 20, 30, 255.
std::string solidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {r, g, b, a});
    return encodePng(width, height, PNG_FORMAT_RGBA, rgba.data());
}

// Adds two readers over the renderer: a typed texture getter and the names on the LRU list.
class TextureCache : public RendererFixture {
protected:
    // The tests read sizes and texels from the result at once, so the returned texture is already
    // loaded, or is the placeholder; the cast gives access to the DX9 fields.
    DesktopDX9Texture* texture(const std::string& name)
    {
        return static_cast<DesktopDX9Texture*>(r->getTexture(name, false));
    }

    // The names follow r->lruList's order, which the eviction test shows to be most recently used
    // first.
    std::vector<std::string> cachedNames()
    {
        std::vector<std::string> names;
        for (const RCRef<ITexture>& t : r->lruList)
            names.push_back(static_cast<DesktopDX9Texture*>(t.get())->name);
        return names;
    }
};

// A 3x3 white picture whose last column has alpha 128 lands in a 4x4 texture. Premultiplying gives
// 255 * 128 / 255 = 128 in every channel, and padding column 3 and row 3 repeat column 2 and row
// 2.
TEST_F(TextureCache, PngPixelsArePremultipliedAndTheEdgeIsReplicated)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            rgba.insert(rgba.end(), {255, 255, 255, static_cast<std::uint8_t>(x == 2 ? 128 : 255)});
    }
    archive.add({"pictures/three", encodePng(3, 3, PNG_FORMAT_RGBA, rgba.data()), 0});
    archive.add({"pictures/one", solidPng(1, 1, 10, 20, 30, 255), 1});
    start();
    // This is set after start() so that the texture sizes are padded to powers of two, whatever
    // the device reported.
    r->nonPowerOfTwo = false;

    DesktopDX9Texture* three = texture("pictures/three");
    EXPECT_EQ(three->name, "pictures/three");
    EXPECT_EQ(three->textureWidth, 4);
    EXPECT_EQ(three->textureHeight, 4);
    EXPECT_EQ(three->imageWidth, 3);
    EXPECT_EQ(three->imageHeight, 3);
    EXPECT_TRUE(three->hasAlpha);
    EXPECT_EQ(texel(three, 0, 0), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(texel(three, 2, 1), (Bgra{128, 128, 128, 128}));
    EXPECT_EQ(texel(three, 3, 1), (Bgra{128, 128, 128, 128})); // column 3 copies column 2
    EXPECT_EQ(texel(three, 1, 3), (Bgra{255, 255, 255, 255})); // row 3 copies row 2
    EXPECT_EQ(texel(three, 3, 3), (Bgra{128, 128, 128, 128}));

    // Even a 1x1 picture gets a 2x2 texture, and all four texels hold its one pixel. Red 10, green
    // 20 and blue 30 are stored in memory as 30, 20, 10, 255.
    DesktopDX9Texture* one = texture("pictures/one");
    EXPECT_EQ(one->textureWidth, 2);
    EXPECT_EQ(one->textureHeight, 2);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        EXPECT_EQ(texel(one, x, y), (Bgra{30, 20, 10, 255})) << x << "," << y;
}

// With the setting start() left in place, 300x200 stays exact. Once it is off, each side rounds up
// on its own, 300 to 512 and 200 to 256, and the first padding texel repeats the last picture
// texel.
TEST_F(TextureCache, TextureSizesArePowersOfTwoOnlyWhenTheDeviceNeedsThem)
{
    archive.add({"wide", solidPng(300, 200, 1, 2, 3, 255), 0});
    archive.add({"also-wide", solidPng(300, 200, 1, 2, 3, 255), 0});
    start();
    DesktopDX9Texture* exact = texture("wide");
    EXPECT_EQ(exact->textureWidth, 300);
    EXPECT_EQ(exact->textureHeight, 200);
    // Textures loaded from here on are padded.
    r->nonPowerOfTwo = false;
    DesktopDX9Texture* padded = texture("also-wide");
    EXPECT_EQ(padded->textureWidth, 512);
    EXPECT_EQ(padded->textureHeight, 256);
    EXPECT_EQ(texel(padded, 300, 10), texel(padded, 299, 10));
    EXPECT_EQ(texel(padded, 10, 200), texel(padded, 10, 199));
}

// RGB, grey and palette PNGs all load as A8R8G8B8 with hasAlpha set, including the RGB picture,
// which has no alpha of its own.
TEST_F(TextureCache, PngKindsAllBecomeFourBytesWithAlpha)
{
    const std::uint8_t rgb[] = {200, 100, 50};
    archive.add({"rgb", encodePng(1, 1, PNG_FORMAT_RGB, rgb), 0});
    // Grey 93 at pixel (1,1) must come out as 93 in blue, green and red, with full alpha.
    const std::uint8_t grey[] = {90, 91, 92, 93};
    archive.add({"grey", encodePng(2, 2, PNG_FORMAT_GRAY, grey), 0});
    // A palette picture whose second colour is transparent.
    const std::uint8_t palette[] = {40, 80, 120, 255, 250, 250, 250, 0};
    const std::uint8_t indices[] = {0, 1};
    // The palette holds two RGBA entries, and index 1 has alpha 0, so premultiplying makes that
    // texel all zero.
    archive.add({"palette", encodePng(2, 1, PNG_FORMAT_RGBA_COLORMAP, indices, palette, 2), 0});
    start();

    DesktopDX9Texture* opaque = texture("rgb");
    EXPECT_TRUE(opaque->hasAlpha);
    EXPECT_EQ(texel(opaque, 0, 0), (Bgra{50, 100, 200, 255}));
    D3DSURFACE_DESC description{};
    opaque->getD3DTexture()->GetLevelDesc(0, &description);
    EXPECT_EQ(description.Format, D3DFMT_A8R8G8B8);

    DesktopDX9Texture* greyTexture = texture("grey");
    EXPECT_EQ(texel(greyTexture, 1, 1), (Bgra{93, 93, 93, 255}));

    DesktopDX9Texture* paletteTexture = texture("palette");
    // Palette colour 40, 80, 120 is read in RGB order and stored in BGR order.
    EXPECT_EQ(texel(paletteTexture, 0, 0), (Bgra{120, 80, 40, 255}));
    EXPECT_EQ(texel(paletteTexture, 1, 0), (Bgra{0, 0, 0, 0}));
}

// With entry type 3, white at alpha 128 premultiplies to 128 in each channel, as a PNG would. With
// entry type 2, the texture is X8R8G8B8 without alpha, and red 10 stays 10 rather than being
// scaled by the alpha of 128.
TEST_F(TextureCache, WebpPixelsArePremultipliedAsPngsAndTheTypeGivesTheAlpha)
{
    archive.add({"with-alpha", encodeWebp(1, 1, {255, 255, 255, 128}), 3});
    archive.add({"opaque", encodeWebp(1, 1, {10, 20, 30, 128}), 2});
    start();

    DesktopDX9Texture* alpha = texture("with-alpha");
    EXPECT_TRUE(alpha->hasAlpha);
    EXPECT_EQ(texel(alpha, 0, 0), (Bgra{128, 128, 128, 128}));
    EXPECT_EQ(texel(alpha, 1, 1), (Bgra{128, 128, 128, 128})); // the replicated edge

    DesktopDX9Texture* opaque = texture("opaque");
    EXPECT_FALSE(opaque->hasAlpha);
    D3DSURFACE_DESC description{};
    opaque->getD3DTexture()->GetLevelDesc(0, &description);
    EXPECT_EQ(description.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(texel(opaque, 0, 0).r, 10);
}

// An RGBA PNG written row by row, with Adam7 interlacing when asked.
std::string rgbaPng(int width, int height, const std::vector<std::uint8_t>& rgba, bool interlaced)
{
    std::string bytes;
    // With null error and warning functions, libpng uses its default handlers while writing.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands each block of output to this callback, which appends it to bytes through the io
    // pointer.
    png_set_write_fn(png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    // The picture is 8-bit RGBA, and the interlace argument decides whether libpng writes the
    // seven Adam7 passes.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
        interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows;
    // Each row is width * 4 bytes long, so row y starts at y * width * 4 in rgba.
    for (int y = 0; y < height; ++y)
        rows.push_back(const_cast<png_bytep>(rgba.data()) + std::size_t(y) * std::size_t(width) * 4);
    png_set_rows(png, info, rows.data());
    // One call writes the header, the image data from the rows set above, and the end chunk.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Every alpha from 0 to 255 meets many colour values, and each expected channel is source * alpha
// / 255 in integer arithmetic. For example, blue 245 at x = 10 with alpha 100 gives 24500 / 255 =
// 96.
TEST_F(TextureCache, EveryAlphaPremultipliesEveryColourRoundedDown)
{
    // Row y has alpha y; the odd width leaves pixels after the last group of four.
    constexpr int width = 259;
    constexpr int height = 256;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {std::uint8_t(255 - x), std::uint8_t(x * 7), std::uint8_t(x), std::uint8_t(y)});
    }
    archive.add({"png", rgbaPng(width, height, rgba, false), 0});
    archive.add({"interlaced-png", rgbaPng(width, height, rgba, true), 0});
    archive.add({"webp", encodeWebp(width, height, rgba), 3});
    start();
    // Stderr is captured so the test fails if decoding any of the three pictures prints something.
    testing::internal::CaptureStderr();
    for (const char* name : {"png", "interlaced-png", "webp"}) {
        DesktopDX9Texture* t = texture(name);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(t->getD3DTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The source is indexed in RGBA as (y * width + x) * 4, while the stored texel is
                // found through the locked pitch, which can be larger than width * 4.
                const std::uint8_t* source = &rgba[(std::size_t(y) * width + std::size_t(x)) * 4];
                const auto* stored = static_cast<const std::uint8_t*>(locked.pBits) + locked.Pitch * y + x * 4;
                const Bgra expected{std::uint8_t(source[2] * y / 255), std::uint8_t(source[1] * y / 255),
                    std::uint8_t(source[0] * y / 255), std::uint8_t(y)};
                // Only the first wrong texel of each picture is reported, but wrong still counts
                // them all for the check below.
                if (std::memcmp(stored, &expected, 4) != 0 && ++wrong == 1)
                    ADD_FAILURE() << name << " at " << x << "," << y;
            }
        }
        t->getD3DTexture()->UnlockRect(0);
        EXPECT_EQ(wrong, 0) << name;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A PNG chunk: length, type, data and the checksum of type and data, which is
// wrong when asked.
std::string pngChunk(const std::string& type, const std::string& data, bool wrongChecksum = false)
{
    // The checksum covers the type and the data but not the length, and adding 1 makes it wrong.
    const std::string typeAndData = type + data;
    const auto checksum = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                                              uInt(typeAndData.size()))) + (wrongChecksum ? 1 : 0);
    std::string chunk;
    // Writes a 32-bit value most significant byte first, the order PNG uses for lengths and
    // checksums.
    auto put = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk += char(value >> shift);
    };
    put(std::uint32_t(data.size()));
    chunk += typeAndData;
    put(checksum);
    return chunk;
}

// libpng warns of these pictures' flaws and reads on: each loads as it is,
// and the warnings reach nobody.
TEST_F(TextureCache, PngFlawsThatOnlyWarnLeaveThePictureAsItIs)
{
    // The four pixels of a 2x2 picture, so pixel i sits at texel (i % 2, i / 2).
    const std::vector<std::uint8_t> rgba{200, 10, 20, 255, 30, 220, 40, 255, 50, 60, 240, 255, 1, 2, 3, 255};
    const std::string png = rgbaPng(2, 2, rgba, false);
    // The 8-byte signature plus the IHDR chunk of 4 + 4 + 13 + 4 = 25 bytes; the flawed chunks are
    // inserted right after it.
    const std::size_t afterHeader = 8 + 25;
    auto withChunk = [&](const std::string& chunk) { return std::string(png).insert(afterHeader, chunk); };
    // The image data, then bytes past the end of its compressed stream.
    const std::size_t imageData = png.find("IDAT") - 4;
    const std::size_t imageDataLength = bigEndianAt(png, imageData, 4);
    // Replaces the whole chunk, 12 bytes of framing plus its data, with one whose data runs on
    // after the compressed stream but still has a correct checksum.
    const std::string dataAfterTheImage = std::string(png).replace(imageData, 12 + imageDataLength,
        pngChunk("IDAT", png.substr(imageData + 8, imageDataLength) + "more image data"));
    // The flaws are a text chunk with a wrong checksum, a colour profile that is not deflated, a
    // gamma of zero, an sRGB rendering intent outside PNG's range of 0 to 3, and extra image data.
    const std::pair<const char*, std::string> flawed[] = {
        {"text-checksum", withChunk(pngChunk("tEXt", std::string("Title\0flawed", 12), true))},
        {"colour-profile", withChunk(pngChunk("iCCP", std::string("profile\0\0not deflated", 22)))},
        {"zero-gamma", withChunk(pngChunk("gAMA", std::string(4, '\0')))},
        {"srgb-intent", withChunk(pngChunk("sRGB", "\x09"))},
        {"data-after-the-image", dataAfterTheImage},
    };
    for (const auto& [name, bytes] : flawed)
        archive.add({name, bytes, 0});
    start();

    testing::internal::CaptureStderr();
    for (const auto& [name, bytes] : flawed) {
        DesktopDX9Texture* t = texture(name);
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t* p = &rgba[std::size_t(i) * 4];
            EXPECT_EQ(texel(t, i % 2, i / 2), (Bgra{p[2], p[1], p[0], p[3]})) << name << " at " << i;
        }
    }
    // An empty stderr shows that libpng's warnings were not printed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// One picture entry that the loader cannot turn into a texture, with the log lines expected for
// it.
struct Undecodable {
    const char* name;
    std::string data;
    // The archive entry type; the value 255 together with the data "absent" marks the case whose
    // entry is never added.
    std::uint8_t type;
    const char* why; // the placeholder line's reason
    const char* extraLine; // logged before the placeholder's line, or null
};

class Placeholder : public TextureCache, public ::testing::WithParamInterface<Undecodable> {};

TEST_P(Placeholder, ReplacesThePictureAndTheLoaderServesTheNextName)
{
    const Undecodable& c = GetParam();
    // The missing case adds no entry, so the loader finds nothing under that name.
    if (c.type != 255 || c.data != "absent")
        archive.add({c.name, c.data, c.type});
    // A good picture requested afterwards shows that the loader carries on after the failure.
    archive.add({"next", solidPng(4, 4, 9, 9, 9, 255), 0});
    start();

    testing::internal::CaptureStderr();
    DesktopDX9Texture* placeholder = texture(c.name);
    EXPECT_EQ(placeholder->name, c.name);
    EXPECT_EQ(placeholder->textureWidth, 64);
    EXPECT_EQ(placeholder->imageHeight, 64);
    EXPECT_TRUE(placeholder->hasAlpha);
    EXPECT_NE(placeholder->getD3DTexture(), nullptr);
    // The reason must appear exactly once, in the line "Could not load texture <name> (<why>)".
    EXPECT_THAT(log.lines(),
        testing::Contains("Could not load texture " + std::string(c.name) + " (" + c.why + ")").Times(1));
    if (c.extraLine) {
        EXPECT_EQ(log.count(c.extraLine), 1);
    }
    EXPECT_EQ(texture("next")->imageWidth, 4);
    // Nothing reaches stderr, libpng's messages included.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Defined at namespace scope so that the cut-png case below can take the first half of its bytes.
const std::string goodPng = solidPng(8, 8, 1, 2, 3, 255);

// In the two oversized cases, the reason reports the one-pixel side as 2.
INSTANTIATE_TEST_SUITE_P(TextureLoader, Placeholder,
    ::testing::Values(Undecodable{"not-a-png", "GIF89a not a png at all", 0, "not a PNG picture", nullptr},
        Undecodable{"cut-png", goodPng.substr(0, goodPng.size() / 2), 0,
            "damaged PNG data: read past the end of the entry", nullptr},
        Undecodable{"empty-png", "", 1, "not a PNG picture", nullptr},
        Undecodable{"bad-webp", "RIFF....WEBPVP8 broken", 3, "not a WebP picture",
            "Invalid Webp image header in bad-webp."},
        Undecodable{"sound", "OggS", 255, "an entry of type 255", nullptr},
        Undecodable{"wider-than-the-device-allows", solidPng(9000, 1, 1, 2, 3, 255), 0,
            "the device gives no texture of 9000x2", nullptr},
        Undecodable{"taller-webp", encodeWebp(1, 9000, std::vector<std::uint8_t>(4 * 9000, 255)), 3,
            "the device gives no texture of 2x9000", nullptr},
        Undecodable{"missing", "absent", 255, "not in the archive", "Could not open missing"}),
    [](const auto& info) {
        // gtest parameter names may not contain '-', so each dash becomes an underscore.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// A picture that cannot be read becomes the placeholder, and the line says
// why; the loader goes on with the next name. One loader serves them all.
TEST_F(TextureCache, PictureThatCannotBeReadIsThePlaceholderWithTheReason)
{
    for (const char* name : {"next", "huge", "later"})
        archive.add({name, solidPng(4, 4, 9, 9, 9, 255), 0});
    start();
    // Without the archive the loader cannot open it.
    std::filesystem::rename(folder.path / "data.vor", folder.path / "moved.vor");
    // Width 64 shows that the placeholder came back. The open failure and the load failure each
    // log the system's message once.
    EXPECT_EQ(texture("next")->textureWidth, 64);
    EXPECT_THAT(log.lines(), testing::Contains("Could not open next (No such file or directory)").Times(1));
    EXPECT_THAT(log.lines(), testing::Contains("Could not load texture next (No such file or directory)").Times(1));
    std::filesystem::rename(folder.path / "moved.vor", folder.path / "data.vor");

    // Requests go through this wrapper while the global fileSystem points at it. The log line
    // below shows that loading huge fails for lack of memory.
    NoMemoryFileSystem failing(*files, "huge");
    fileSystem = &failing;
    EXPECT_EQ(texture("huge")->textureWidth, 64);
    EXPECT_THAT(log.lines(), testing::Contains("Could not load texture huge (not enough memory)").Times(1));
    // The real file system is restored before later is requested; later then loads at its real
    // width of 4, so the loader survived both failures.
    fileSystem = files.get();
    EXPECT_EQ(texture("later")->imageWidth, 4);
}

// init starts one loader thread, and the first update adds threads up to one per processor, at
// least one. A second update adds none.
TEST_F(TextureCache, InitStartsOneLoaderAndTheFirstFrameOnePerProcessor)
{
    start();
    EXPECT_EQ(r->loaderThreads.size(), 1u);
    r->update(0.0f);
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(r->loaderThreads.size(), std::max<std::size_t>(info.dwNumberOfProcessors, 1));
    r->update(0.0f);
    EXPECT_EQ(r->loaderThreads.size(), std::max<std::size_t>(info.dwNumberOfProcessors, 1));
}

TEST_F(TextureCache, EvictsTheLeastRecentlyUsedBeyondTheBudget)
{
    for (const char* name : {"a", "b", "c", "d"})
        archive.add({name, solidPng(2, 2, 1, 1, 1, 255), 0});
    start();
    // Each 2x2 texture counts 2 * 2 * 4 = 16 bytes, so a budget of 48 bytes holds three of them.
    r->byteBudget = 3 * 16; // three 2 x 2 textures
    texture("a");
    // Holding b keeps its object alive after the cache evicts it.
    const RCRef<ITexture> heldB(texture("b"));
    texture("c");
    EXPECT_EQ(r->cachedBytes, 48); // exactly at the budget: nothing goes
    texture("a");                  // a is used again, b is now the oldest
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"a", "c", "b"}));

    // Loading d brings the total to 64 bytes, over the budget, so the oldest texture, b, is
    // dropped and 48 bytes remain.
    texture("d");
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"d", "a", "c"}));
    EXPECT_EQ(r->cachedBytes, 48);
    EXPECT_EQ(r->textureIndex.count("b"), 0u);
    // The evicted texture lives on with its Direct3D texture while held.
    EXPECT_NE(static_cast<DesktopDX9Texture*>(heldB.get())->getD3DTexture(), nullptr);
    // A new object is created because b is no longer in textureIndex.
    EXPECT_NE(texture("b"), heldB.get()); // asked again, it is loaded anew
}

TEST_F(TextureCache, RequestsQueueOnceAndUrgentOnesMoveToTheFront)
{
    for (const char* name : {"a", "b", "c", "cached"})
        archive.add({name, solidPng(2, 2, 1, 1, 1, 255), 0});
    archive.add({"other", solidPng(2, 2, 1, 1, 1, 255), 0});
    start();
    // Loaded in this order so that other is the most recently used texture before the cached
    // request below.
    texture("cached");
    texture("other");
    // Holding the section keeps the loaders from taking names.
    EnterCriticalSection(&r->loadersSection);
    r->requestTexture("a", false);
    r->requestTexture("b", false);
    r->requestTexture("c", false);
    // A name that is already queued is not added a second time.
    r->requestTexture("b", false);
    EXPECT_EQ(r->requestQueue, (std::list<std::string>{"a", "b", "c"}));
    // An urgent request for a queued name moves that name to the front.
    r->requestTexture("c", true);
    EXPECT_EQ(r->requestQueue, (std::list<std::string>{"c", "a", "b"}));
    // A name on loadingList counts as being loaded, so even an urgent request for it queues
    // nothing.
    r->loadingList.push_back("busy");
    r->requestTexture("busy", true);
    EXPECT_EQ(r->requestQueue.size(), 3u);
    r->loadingList.clear();
    EXPECT_EQ(cachedNames().front(), "other");
    // A cached name is not queued; the request only moves it to the front of the LRU list.
    r->requestTexture("cached", false);
    EXPECT_EQ(cachedNames().front(), "cached");
    EXPECT_EQ(r->requestQueue.size(), 3u);
    LeaveCriticalSection(&r->loadersSection);
    // Once the section is released, the loaders serve the three queued names.
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(texture(name)->name, name);
}

// Forty 64x64 pictures are queued so that some loaders are busy and others idle when shutdown
// runs. Afterwards no loader thread remains, and every texture in textureList, the held p0
// included, has no Direct3D texture.
TEST_F(TextureCache, ShutdownStopsBusyAndIdleLoadersAndTakesTheDirect3DTextures)
{
    for (int i = 0; i < 40; ++i)
        archive.add({"p" + std::to_string(i), solidPng(64, 64, 1, 1, 1, 255), 0});
    start();
    const RCRef<ITexture> held(texture("p0"));
    for (int i = 1; i < 40; ++i)
        r->requestTexture("p" + std::to_string(i), false);
    r->shutdown();
    // Cleared so that TearDown does not call shutdown a second time.
    started = false;
    EXPECT_TRUE(r->loaderThreads.empty());
    // textureList is shared with the loader threads, so it is read under its lock.
    std::lock_guard guard(textureListLock);
    EXPECT_FALSE(textureList.empty());
    for (DesktopDX9Texture* t : textureList)
        EXPECT_EQ(t->getD3DTexture(), nullptr);
}

TEST_F(TextureCache, ObjectsHandedOverByOtherThreadsAreReleasedByTheNextUpdate)
{
    start();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTexture(r->device, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(r->device->CreateVertexBuffer(168, 0, 0x144, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    // The extra references let the test count: one from creation and one from here makes two.
    texture->AddRef();
    buffer->AddRef();
    std::thread([&] {
        r->queueTextureRelease(texture);
        r->queueBufferRelease(buffer);
    }).join();
    // AddRef returns 3, from creation, the AddRef above and this call, so the queued reference has
    // not been dropped yet.
    EXPECT_EQ(texture->AddRef(), 3u); // still queued
    texture->Release();
    r->update(0.0f);
    // update dropped the queued reference, so the test's own Release brings the count to zero.
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(buffer->Release(), 0u);
}

// Without a loader every texture would be waited for in vain.
TEST_F(TextureCache, WithoutALoaderTheRendererDoesNotStart)
{
    {
        const NoThreadsCanStart refusal;
        // While the refusal object exists, init returns false.
        EXPECT_FALSE(init());
    }
    EXPECT_TRUE(r->loaderThreads.empty());
    // The device is still created, so shutdown is called by hand; started stays false, and
    // TearDown does not call it.
    EXPECT_NE(r->device, nullptr);
    const std::vector<std::string> lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Could not start the texture loaders. Not launching.");
    r->shutdown();
}

TEST_F(TextureCache, ManyRequestsAreServedByAllLoaders)
{
    // Entry types alternate between 0 and 1.
    for (int i = 0; i < 64; ++i)
        archive.add({"p" + std::to_string(i), solidPng(32, 32, 1, 1, 1, 255), static_cast<std::uint8_t>(i % 2)});
    start();
    // The first update starts the full set of loaders before the 64 requests are queued.
    r->update(0.0f);
    for (int i = 0; i < 64; ++i)
        r->requestTexture("p" + std::to_string(i), false);
    // Asking in reverse order meets textures that may still be queued, loading or already cached.
    for (int i = 63; i >= 0; --i)
        EXPECT_EQ(texture("p" + std::to_string(i))->imageWidth, 32);
    // 64 textures of 32 * 32 * 4 = 4096 bytes each, so none was evicted.
    EXPECT_EQ(r->cachedBytes, 64 * 32 * 32 * 4);
    EXPECT_TRUE(r->requestQueue.empty());
    EXPECT_TRUE(r->loadingList.empty());
}

} // namespace
} // namespace vorel::test
