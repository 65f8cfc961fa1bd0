// The generated pictures, sounds and video of the sample game decode with the
// real libraries to what the generator drew and synthesised.

#include "tools/SampleAssets.h"
#include "tools/TheoraWriter.h"

#include "platform/theoraplayer/TheoraOggDecoder.h"
#include "platform/theoraplayer/TheoraPixels.h"
#include "tests/video/MemoryDataSource.h"

#include "tests/data/DataTestSupport.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>
#include <png.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>
#include <webp/decode.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vorel::test {
namespace {

// The folder holding the staged sample assets; every test here compares against it.
const std::filesystem::path stage = SAMPLE_STAGE;

// Stays zero by zero with no pixels when the file cannot be decoded, so the size assertions that
// follow fail.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

Decoded decodePng(const std::filesystem::path& file)
{
    png_image image;
    // The simplified libpng reader needs a zeroed structure with its version set before the read
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Decoded decoded;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return decoded;
    // Requesting RGBA makes libpng convert grey and palette images to four bytes per pixel, the
    // same layout as the canvas.
    image.format = PNG_FORMAT_RGBA;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, and no background colour or colour map is
    // passed.
    if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        decoded.width = static_cast<int>(image.width);
        decoded.height = static_cast<int>(image.height);
    }
    return decoded;
}

Decoded decodeWebp(const std::filesystem::path& file)
{
    const std::string bytes = readBytes(file.string());
    Decoded decoded;
    std::uint8_t* pixels = WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                          &decoded.width, &decoded.height);
    if (pixels) {
        // libwebp owns the returned width × height × 4 bytes, so they are copied out before
        // WebPFree.
        decoded.rgba.assign(pixels, pixels + static_cast<std::size_t>(decoded.width) * decoded.height * 4);
        WebPFree(pixels);
    }
    return decoded;
}

TEST(SampleAssets, PicturesDecodeLosslesslyToWhatWasDrawn)
{
    for (const SamplePicture& picture : samplePictures()) {
        const std::filesystem::path file = stage / picture.path;
        // Any extension other than .png is read as WebP.
        const Decoded decoded = file.extension() == ".png" ? decodePng(file) : decodeWebp(file);
        const Canvas drawn = picture.draw();
        ASSERT_EQ(decoded.width, drawn.getWidth()) << picture.path;
        ASSERT_EQ(decoded.height, drawn.getHeight()) << picture.path;
        // Transparent pixels keep their colour too.
        EXPECT_TRUE(decoded.rgba == drawn.getPixels()) << picture.path;
        // Backgrounds must also be 1280 × 720 with no alpha.
        if (picture.path.find("/background.") != std::string::npos) {
            EXPECT_EQ(drawn.getWidth(), 1280) << picture.path;
            EXPECT_EQ(drawn.getHeight(), 720) << picture.path;
            EXPECT_FALSE(drawn.hasAlpha()) << picture.path;
        }
    }
}

TEST(SampleAssets, SoundsDecodeWithTheirLengthAndAreAudible)
{
    for (const SampleSound& sound : sampleSounds()) {
        // The sound is synthesised again, so its channels, rate and frame count can be compared
        // with the decoded file.
        const PcmSound made = sound.make();
        OggVorbis_File file;
        ASSERT_EQ(ov_fopen((stage / sound.path).c_str(), &file), 0) << sound.path;
        // A link of -1 asks libvorbisfile for the current bitstream's info and, for ov_pcm_total,
        // the total over the whole file.
        const vorbis_info* info = ov_info(&file, -1);
        EXPECT_EQ(info->channels, made.channels) << sound.path;
        EXPECT_EQ(info->rate, made.rate) << sound.path;
        EXPECT_EQ(ov_pcm_total(&file, -1), made.frames()) << sound.path;
        float peak = 0.0f;
        float** pcm = nullptr;
        int section = 0;
        // Each call yields up to 4096 frames as one float array per channel. The loop ends at 0,
        // which is end of file, and also on a negative error.
        for (long count; (count = ov_read_float(&file, &pcm, 4096, &section)) > 0;) {
            for (long i = 0; i < count; ++i)
                peak = std::max(peak, std::fabs(pcm[0][i]));
        }
        // A peak above 0.1 counts as audible, and one no higher than 1.0 stays within full scale.
        EXPECT_GT(peak, 0.1f) << sound.path;
        EXPECT_LE(peak, 1.0f) << sound.path;
        ov_clear(&file);
    }
    OggVorbis_File music;
    ASSERT_EQ(ov_fopen((stage / "music/theme.ogg").c_str(), &music), 0);
    // The music track is not in sampleSounds, so its length of 8 seconds is checked here to within
    // a millisecond.
    EXPECT_NEAR(ov_time_total(&music, -1), 8.0, 0.001);
    ov_clear(&music);
}

// Walks the pages of an .ogv and decodes its Theora pictures; counts the
// Vorbis sound's headers and samples.
class VideoReader {
public:
    // The whole file goes into one sync buffer, then pages are taken out in order. A
    // beginning-of-stream page opens its stream before readPage runs, so streams.at finds it.
    explicit VideoReader(const std::string& bytes)
    {
        th_info_init(&info);
        th_comment_init(&comment);
        vorbis_info_init(&soundInfo);
        vorbis_comment_init(&soundComment);
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) == 1) {
            if (ogg_page_bos(&page))
                openStream(page);
            readPage(page);
        }
        ogg_sync_clear(&sync);
    }

    ~VideoReader()
    {
        if (decoder)
            th_decode_free(decoder);
        if (setup)
            th_setup_free(setup);
        for (auto& stream : streams)
            ogg_stream_clear(&stream.second);
        vorbis_comment_clear(&soundComment);
        vorbis_info_clear(&soundInfo);
        th_comment_clear(&comment);
        th_info_clear(&info);
    }

    // Serials in the order their beginning-of-stream pages appear. The first one is treated as the
    // picture stream.
    std::vector<int> bosSerials;
    th_info info;
    int pictures = 0;
    int soundHeaders = 0;
    // The last non-negative granule position of the sound stream. For Vorbis this is the sample
    // count at the end of that page.
    ogg_int64_t lastSoundGranule = 0;

private:
    void openStream(const ogg_page& page)
    {
        const int serial = ogg_page_serialno(&page);
        bosSerials.push_back(serial);
        ogg_stream_init(&streams[serial], serial);
    }

    void readPage(ogg_page& page)
    {
        const int serial = ogg_page_serialno(&page);
        ogg_stream_state& stream = streams.at(serial);
        ogg_stream_pagein(&stream, &page);
        // Any serial other than the first opened one is taken as sound.
        const bool video = serial == bosSerials.front();
        // Pages on which no packet ends carry granule -1 and leave the value as it was.
        if (!video && ogg_page_granulepos(&page) >= 0)
            lastSoundGranule = ogg_page_granulepos(&page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (video)
                readPicture(packet);
            else if (soundHeaders < 3 && vorbis_synthesis_headerin(&soundInfo, &soundComment, &packet) == 0)
                ++soundHeaders;
        }
    }

    // Header packets make th_decode_headerin return a positive value and are consumed. The first
    // data packet returns 0, and once the decoder is allocated that same packet is decoded below.
    void readPicture(ogg_packet& packet)
    {
        if (!decoder) {
            if (th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                return;
            decoder = th_decode_alloc(&info, setup);
        }
        ogg_int64_t granule = 0;
        const int result = th_decode_packetin(decoder, &packet, &granule);
        // A duplicated frame still counts, so pictures matches the number of frames written.
        if (result == 0 || result == TH_DUPFRAME) {
            th_ycbcr_buffer planes;
            if (th_decode_ycbcr_out(decoder, planes) == 0)
                ++pictures;
        }
    }

    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    vorbis_info soundInfo;
    vorbis_comment soundComment;
    std::map<int, ogg_stream_state> streams;
};

TEST(SampleAssets, VideoHasTheoraPicturesFirstAndVorbisSound)
{
    const VideoFormat format = sampleVideoFormat();
    VideoReader video(readBytes((stage / sampleVideoPath).string()));
    // Exactly two logical streams: one of pictures and one of sound.
    ASSERT_EQ(video.bosSerials.size(), 2u);
    EXPECT_EQ(video.info.pic_width, static_cast<ogg_uint32_t>(format.width));
    EXPECT_EQ(video.info.pic_height, static_cast<ogg_uint32_t>(format.height));
    EXPECT_EQ(video.info.fps_numerator, static_cast<ogg_uint32_t>(format.framesPerSecond));
    EXPECT_EQ(video.pictures, format.frames);
    EXPECT_EQ(video.soundHeaders, 3);
    // The last sound granule must equal the synthesised sound's frame count, so no samples are
    // lost or padded.
    EXPECT_EQ(video.lastSoundGranule, sampleVideoSound().frames());
}

// A picture whose sides are no multiples of 16 is coded in a larger frame
// and decodes at its own size, edges included.
TEST(VideoWriter, PicturesOfAnySizeKeepTheirSizeAndEdges)
{
    TemporaryFolder folder;
    const VideoFormat format{40, 20, 10, 2};
    Canvas picture(format.width, format.height);
    picture.fill({220, 20, 20, 255});
    // x 20 to 39 over the full height becomes blue, leaving the left half red.
    picture.fillRect(20, 0, 20, 20, {20, 20, 220, 255});
    PcmSound silence;
    silence.samples.assign(4410, 0.0f);
    // The same picture is returned for every frame number.
    writeTheoraVideo(format, [&](int) { return picture; }, silence, folder.path / "clip.ogv");

    MemoryDataSource source(readBytes((folder.path / "clip.ogv").string()));
    TheoraOggDecoder decoder(&source);
    std::string error;
    ASSERT_TRUE(decoder.open(error)) << error;
    EXPECT_EQ(decoder.getWidth(), 40);
    EXPECT_EQ(decoder.getHeight(), 20);
    int number = 0;
    std::vector<TheoraAudioPacket> audio;
    ASSERT_TRUE(decoder.decodePicture(number, audio));
    th_ycbcr_buffer planes;
    decoder.picturePlanes(planes);
    std::vector<std::uint8_t> bgrx(40 * 20 * 4);
    writeTheoraPicture(planes, decoder.getPixelFormat(), decoder.getPictureX(), decoder.getPictureY(), 40, 20,
                       TH_BGRX, bgrx.data(), 40);
    auto at = [&](int x, int y) { return bgrx.data() + (y * 40 + x) * 4; };
    // In BGRX, byte 0 is blue and byte 2 is red. The top-left corner must be red and the
    // bottom-right blue. The thresholds allow for lossy coding.
    EXPECT_GT(at(0, 0)[2], 150);
    EXPECT_LT(at(0, 0)[0], 80);
    EXPECT_GT(at(39, 19)[0], 150);
    EXPECT_LT(at(39, 19)[2], 80);
}

TEST(SampleAssets, GeneratingAgainGivesTheSameBytes)
{
    TemporaryFolder folder;
    // The assets are generated again into a fresh folder with the staged font, and every file
    // produced must equal its staged counterpart byte for byte.
    generateSampleAssets(folder.path, stage / sampleFontPath);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), folder.path);
        EXPECT_TRUE(readBytes(entry.path().string()) == readBytes((stage / relative).string())) << relative;
    }
    // Every regular file is counted, so the total must be the pictures and sounds plus two further
    // files.
    EXPECT_EQ(files, static_cast<int>(samplePictures().size() + sampleSounds().size()) + 2);
    // The staged font must be an unchanged copy of the system font file.
    EXPECT_TRUE(readBytes((stage / sampleFontPath).string()) ==
                readBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
}

} // namespace
} // namespace vorel::test
