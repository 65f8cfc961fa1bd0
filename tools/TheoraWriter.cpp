/*
 * Encodes a picture sequence and a PCM sound into one Ogg file holding a Theora stream and a
 * Vorbis stream. Planes turns each frame from the FrameSource into 4:2:0 Y'CbCr planes of the
 * 16-rounded coded size and feeds them to theoraenc. VorbisEncoder then encodes the whole sound
 * after the last frame. Header pages come first, in the order Ogg needs. Every data page of both
 * streams is then tagged with the time its last packet ends and merged by that time before the
 * file is written.
 */
#include "tools/TheoraWriter.h"

#include "tools/ArchiveWriter.h"
#include "tools/FileOutput.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vorel {

namespace {

// Distinct serial numbers tell the two streams' pages apart.
constexpr int videoSerial = 0x5654;
constexpr int soundSerial = 0x5655;

struct EncoderDeleter {
    void operator()(th_enc_ctx* context) const { th_encode_free(context); }
};

std::uint8_t clampByte(float value)
{
    // Rounds, then clamps to 0..255 before narrowing: -3.6 gives 0 and 300 gives 255.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The size of a coded frame: the picture's rounded up to a multiple of 16.
int codedSize(int pictureSize)
{
    // A 100-pixel side codes as 112; 112 stays 112.
    return (pictureSize + 15) / 16 * 16;
}

// The picture as full-size luma and half-size chroma planes (BT.601) of the
// coded frame's size; pixels past the picture repeat its last row and column.
struct Planes {
    Planes(const Canvas& canvas)
        : width(codedSize(canvas.getWidth())), height(codedSize(canvas.getHeight())),
          y(static_cast<std::size_t>(width) * height), cb(y.size() / 4), cr(y.size() / 4)
    {
        auto pixel = [&canvas](int column, int row) {
            return canvas.pixel(std::min(column, canvas.getWidth() - 1), std::min(row, canvas.getHeight() - 1));
        };
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const Rgba p = pixel(column, row);
                y[static_cast<std::size_t>(row) * width + column] =
                    clampByte(16.0f + 0.257f * p.r + 0.504f * p.g + 0.098f * p.b);
            }
        }
        for (int row = 0; row < height / 2; ++row) {
            for (int column = 0; column < width / 2; ++column) {
                float r = 0.0f, g = 0.0f, b = 0.0f;
                // Each chroma sample averages the 2×2 block of pixels it covers.
                for (int i = 0; i < 4; ++i) {
                    const Rgba p = pixel(column * 2 + i % 2, row * 2 + i / 2);
                    r += p.r / 4.0f;
                    g += p.g / 4.0f;
                    b += p.b / 4.0f;
                }
                const std::size_t at = static_cast<std::size_t>(row) * (width / 2) + column;
                // The weights of each chroma row sum to zero, so any gray gives 128 in both
                // planes.
                cb[at] = clampByte(128.0f - 0.148f * r - 0.291f * g + 0.439f * b);
                cr[at] = clampByte(128.0f + 0.439f * r - 0.368f * g - 0.071f * b);
            }
        }
    }

    // The buffer points into these vectors without copying, so the Planes must outlive the
    // encoder's use of the buffer.
    void fill(th_ycbcr_buffer buffer)
    {
        std::vector<std::uint8_t>* planes[3] = {&y, &cb, &cr};
        for (int i = 0; i < 3; ++i) {
            buffer[i].width = i == 0 ? width : width / 2;
            buffer[i].height = i == 0 ? height : height / 2;
            buffer[i].stride = buffer[i].width;
            buffer[i].data = planes[i]->data();
        }
    }

    int width, height;
    std::vector<std::uint8_t> y, cb, cr;
};

// A page of one of the streams with the time at which its last packet ends.
struct TimedPage {
    OggPage page;
    double time;
};

template <class TimeOf>
void appendTimed(std::vector<OggPage> pages, TimeOf timeOf, std::vector<TimedPage>& timed)
{
    double last = 0.0;
    for (OggPage& page : pages) {
        // A page with a negative granule takes the previous page's time; pages before any
        // positioned page get 0.
        if (page.granule >= 0)
            last = timeOf(page.granule);
        timed.push_back({std::move(page), last});
    }
}

} // namespace

void writeTheoraVideo(const VideoFormat& format, const FrameSource& frames, const PcmSound& sound,
                      const std::filesystem::path& file)
{
    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(codedSize(format.width));
    info.frame_height = static_cast<ogg_uint32_t>(codedSize(format.height));
    info.pic_width = static_cast<ogg_uint32_t>(format.width);
    info.pic_height = static_cast<ogg_uint32_t>(format.height);
    info.fps_numerator = static_cast<ogg_uint32_t>(format.framesPerSecond);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_ITU_REC_470BG;
    info.pixel_fmt = TH_PF_420;
    info.quality = 40;
    std::unique_ptr<th_enc_ctx, EncoderDeleter> encoder(th_encode_alloc(&info));
    th_info_clear(&info);
    if (!encoder)
        throw ArchiveError(file.string() + ": theoraenc refuses " + std::to_string(format.width) + "x" +
                           std::to_string(format.height));

    OggPages videoPages(videoSerial);
    OggPages soundPages(soundSerial);
    VorbisEncoder soundEncoder(sound.rate, sound.channels, 0.3f);

    // Headers: both first pages, then the rest of the headers of each stream.
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    // The first Theora header is flushed alone onto its own page, so it can be the video's first
    // page.
    for (bool first = true; th_encode_flushheader(encoder.get(), &comment, &packet) > 0; first = false) {
        videoPages.add(packet);
        if (first)
            videoPages.flush();
    }
    th_comment_clear(&comment);
    std::vector<OggPage> headerPages = videoPages.take();
    soundEncoder.addIdentificationHeader(soundPages);
    std::vector<OggPage> soundHeaders = soundPages.take();
    // Vorbis's first page goes second, so both streams' opening pages precede every other header
    // page.
    headerPages.insert(headerPages.begin() + 1, soundHeaders.begin(), soundHeaders.end());
    // Ends the page of the remaining Theora headers so that no frame data shares it.
    videoPages.flush();
    soundEncoder.addOtherHeaders(soundPages);
    for (std::vector<OggPage> rest : {videoPages.take(), soundPages.take()})
        headerPages.insert(headerPages.end(), rest.begin(), rest.end());

    for (int index = 0; index < format.frames; ++index) {
        Planes planes(frames(index));
        th_ycbcr_buffer buffer;
        planes.fill(buffer);
        if (th_encode_ycbcr_in(encoder.get(), buffer) != 0)
            throw ArchiveError(file.string() + ": theoraenc refused frame " + std::to_string(index));
        // True on the last frame, so the encoder ends the stream.
        while (th_encode_packetout(encoder.get(), index + 1 == format.frames, &packet) > 0)
            videoPages.add(packet);
    }
    // The whole sound is encoded at once; its pages are ordered against the video's only by the
    // time sort below.
    soundEncoder.encode(sound.samples.data(), sound.frames(), soundPages);

    std::vector<TimedPage> timed;
    appendTimed(videoPages.finish(), [&](ogg_int64_t granule) { return th_granule_time(encoder.get(), granule); },
                timed);
    appendTimed(soundPages.finish(), [&](ogg_int64_t granule) { return soundEncoder.granuleTime(granule); }, timed);
    // Stable, so one stream's pages keep their order when times tie, and at equal times video
    // pages stay before sound pages.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const TimedPage& a, const TimedPage& b) { return a.time < b.time; });
    for (TimedPage& page : timed)
        headerPages.push_back(std::move(page.page));
    writeOutputFile(file, joinPages(headerPages));
}

} // namespace vorel
