/*
 * Encodes a Theora stream (serial 1) of solid, optionally grainy frames into one Ogg byte string,
 * adding a Vorbis sine tone (serial 2) when channels is positive, and rewrites such strings for
 * tests. encodeTestVideo writes the Theora identification page, then the Vorbis one, then the
 * remaining headers of both. After each picture's page it writes the tone samples for that frame's
 * time, so the two streams interleave page by page. moveSoundPages parses a clip back into pages
 * and reorders them by a time taken from each page's granule position. resealFirstPage recomputes
 * the first page's checksum after in-place edits.
 */
#include "tests/video/TestVideoEncoder.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace vorel::test {

namespace {

// Moves every page the stream yields into out, header before body. With flush set, partly filled
// pages are forced out; with pageout, only pages libogg considers complete are returned and the
// rest stays buffered.
void appendPages(ogg_stream_state& stream, std::string& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.append(reinterpret_cast<const char*>(page.header), page.header_len);
        out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

// Wraps one Vorbis encoder and its Ogg stream. Call headers with first true, then headers with
// first false, before any samples. The destructor releases the libogg and libvorbis state in the
// reverse order of its setup.
class SoundEncoder {
public:
    // pageSeconds becomes a sample count: at 44100 Hz, 1.0 gives 44100 samples per flushed page,
    // and 0.0 gives 0, which makes every call flush.
    SoundEncoder(int channels, int rate, double tone, long long stepSample, double steppedTone, int toneChannel,
                 double pageSeconds, long long startSample)
        : channels(channels), rate(rate), tone(tone), stepSample(stepSample), steppedTone(steppedTone),
          toneChannel(toneChannel), pageSamples(static_cast<long long>(pageSeconds * rate)), startSample(startSample)
    {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0)
            throw std::runtime_error("vorbis_encode_init_vbr failed");
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        // Serial 2 is how moveSoundPages tells sound pages apart from the pictures' serial 1.
        ogg_stream_init(&stream, 2);
    }
    ~SoundEncoder()
    {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    // The identification packet must sit alone on the file's early page, so the first call writes
    // only that packet. The second call adds the comment and codebook packets and flushes them
    // onto pages of their own.
    void headers(std::string& out, bool first)
    {
        ogg_packet id, commentPacket, code;
        vorbis_analysis_headerout(&dsp, &comment, &id, &commentPacket, &code);
        if (first) {
            ogg_stream_packetin(&stream, &id);
            appendPages(stream, out, true);
            return;
        }
        ogg_stream_packetin(&stream, &commentPacket);
        ogg_stream_packetin(&stream, &code);
        appendPages(stream, out, true);
    }

    // Encodes count more samples of the tone (0 ends the stream).
    void samples(int count, std::string& out)
    {
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i, ++written) {
                // written counts samples across calls, so the sine's phase carries on between
                // frames and the switch to steppedTone falls on the same sample wherever a call
                // boundary lies. A stepSample of 0 means the tone never switches.
                const double hertz = stepSample > 0 && written >= stepSample ? steppedTone : tone;
                const float value =
                    0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * written / rate));
                for (int channel = 0; channel < channels; ++channel)
                    buffer[channel][i] = toneChannel < 0 || channel == toneChannel ? value : 0.0f;
            }
        }
        // This also runs with count 0, which tells libvorbis the input has ended so that it emits
        // the final blocks.
        vorbis_analysis_wrote(&dsp, count);
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                // Only real positions are shifted by startSample; -1, which marks no position,
                // stays as it is. At 22050 Hz, a soundStartSeconds of 0.5 adds 11025.
                if (packet.granulepos >= 0)
                    packet.granulepos += startSample;
                ogg_stream_packetin(&stream, &packet);
            }
        }
        // Pages are flushed at the end of the stream or once pageSamples samples have gathered
        // since the last flush. With pageSamples 0 every call flushes, so each picture's page is
        // followed by a sound page of its own.
        if (count == 0 || written - flushed >= pageSamples) {
            appendPages(stream, out, true);
            flushed = written;
        }
    }

private:
    int channels;
    int rate;
    double tone;
    long long stepSample;
    double steppedTone;
    int toneChannel;
    long long pageSamples;
    long long startSample;
    long long written = 0;
    long long flushed = 0;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
};

} // namespace

// Returns the whole clip as a string and throws runtime_error when an encoder cannot be set up.
std::string encodeTestVideo(const TestVideoSpec& spec)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16-pixel blocks, so the frame rounds up to a multiple of 16 while the
    // picture keeps the requested size: a width of 40 gives a frame 48 wide.
    info.frame_width = static_cast<ogg_uint32_t>((spec.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((spec.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(spec.width);
    info.pic_height = static_cast<ogg_uint32_t>(spec.height);
    info.fps_numerator = static_cast<ogg_uint32_t>(spec.fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    // 63 is the top of Theora's quality scale, keeping the decoded solid colours close to the
    // requested ones.
    info.quality = 63;
    // With shift 6, the low 6 bits of a granule position count the frames since the key frame and
    // the bits above hold the key frame's number. moveSoundPages decodes positions with the same
    // 6.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder)
        throw std::runtime_error("th_encode_alloc failed");
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::string out;

    std::unique_ptr<SoundEncoder> sound;
    // toneStepSeconds and soundStartSeconds become sample counts at the spec's rate; the step
    // truncates, while the start rounds to the nearest sample.
    if (spec.channels > 0)
        sound = std::make_unique<SoundEncoder>(
            spec.channels, spec.rate, spec.tone, static_cast<long long>(spec.toneStepSeconds * spec.rate),
            spec.steppedTone, spec.toneChannel, spec.soundPageSeconds, std::llround(spec.soundStartSeconds * spec.rate));
    ogg_packet packet;
    bool first = true;
    // After the first Theora packet its page is flushed and the Vorbis identification page
    // follows, so both identification headers open the file. The remaining Theora headers are then
    // flushed together before the Vorbis comment and codebook pages.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first) {
            appendPages(stream, out, true);
            if (sound)
                sound->headers(out, true);
            first = false;
        }
    }
    appendPages(stream, out, true);
    if (sound)
        sound->headers(out, false);

    const int width = static_cast<int>(info.frame_width);
    const int height = static_cast<int>(info.frame_height);
    // Planes are sized to the padded frame, with chroma at half width and half height for 4:2:0. A
    // 48x48 frame gives 2304 luma bytes and 576 bytes per chroma plane.
    std::vector<unsigned char> luma(static_cast<std::size_t>(width) * height);
    std::vector<unsigned char> cb(luma.size() / 4), cr(luma.size() / 4);
    th_ycbcr_buffer planes = {{width, height, width, luma.data()},
                              {width / 2, height / 2, width / 2, cb.data()},
                              {width / 2, height / 2, width / 2, cr.data()}};
    // The fixed seed makes the grain, and so the encoded bytes, the same on every run.
    std::uint32_t noise = 1;
    for (std::size_t i = 0; i < spec.frames.size(); ++i) {
        std::fill(luma.begin(), luma.end(), spec.frames[i][0]);
        if (spec.grain > 0) {
            for (unsigned char& pixel : luma) {
                noise = noise * 1664525u + 1013904223u;
                // The top byte of a linear congruential step, taken modulo 2*grain+1 and shifted
                // down by grain, gives an offset in -grain..grain. For example, grain 3 and a top
                // byte of 200 give 200 % 7 - 3 = 1.
                const int offset = static_cast<int>(noise >> 24) % (2 * spec.grain + 1) - spec.grain;
                pixel = static_cast<unsigned char>(std::clamp(pixel + offset, 0, 255));
            }
        }
        std::fill(cb.begin(), cb.end(), spec.frames[i][1]);
        std::fill(cr.begin(), cr.end(), spec.frames[i][2]);
        th_encode_ycbcr_in(encoder, planes);
        // The last frame passes a nonzero flag so the encoder marks the end of the stream, and
        // packets are drained until none remain.
        while (th_encode_packetout(encoder, i + 1 == spec.frames.size(), &packet) > 0) {
            // The key frame's number moves on; the frames since it stay.
            const int shift = info.keyframe_granule_shift;
            // With shift 6 and firstFrame 100, the position (3<<6)|2 becomes (103<<6)|2.
            packet.granulepos = (((packet.granulepos >> shift) + spec.firstFrame) << shift) |
                (packet.granulepos & ((ogg_int64_t{1} << shift) - 1));
            ogg_stream_packetin(&stream, &packet);
        }
        // Each picture's packets get a page of their own before that frame's sound, so sound
        // follows the picture it accompanies.
        appendPages(stream, out, true);
        if (sound)
            sound->samples(spec.rate / spec.fps, out);
    }
    // A final call with 0 ends the Vorbis stream and flushes its last pages.
    if (sound)
        sound->samples(0, out);
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return out;
}

// Splits the clip into pages with libogg's sync layer, gives each page a time and stable-sorts by
// that time, so pages with equal times keep their order in the file.
std::string moveSoundPages(const std::string& clip, const TestVideoSpec& spec, double seconds)
{
    struct Page {
        double time;
        std::string bytes;
    };
    std::vector<Page> pages;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole clip goes into the sync buffer at once, so a single pageout loop yields every
    // complete page.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(clip.size()));
    std::copy(clip.begin(), clip.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(clip.size()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        const bool sound = ogg_page_serialno(&page) == 2;
        // Headers have position 0; a page on which no packet ends takes the
        // time of the page before it.
        double time = pages.empty() ? -1e9 : pages.back().time;
        // -1e9 sorts the header pages ahead of every data page. A page with no position (-1) falls
        // through and keeps the time it inherited; a first page without a position also gets -1e9.
        if (granule == 0)
            time = -1e9;
        else if (granule > 0 && sound)
            time = static_cast<double>(granule) / spec.rate + seconds;
        else if (granule > 0)
            time = static_cast<double>((granule >> 6) + (granule & 63)) / spec.fps;
        pages.push_back({time, std::string(reinterpret_cast<const char*>(page.header), page.header_len) +
                                   std::string(reinterpret_cast<const char*>(page.body), page.body_len)});
    }
    ogg_sync_clear(&sync);
    std::stable_sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.time < b.time; });
    std::string out;
    for (const Page& moved : pages)
        out += moved.bytes;
    return out;
}

// Reads the segment count at byte 26 of the first page and sums that many lacing values to find
// the header and body lengths. For example, 2 segments of 255 and 30 give a 29-byte header and a
// 285-byte body.
void resealFirstPage(std::string& clip)
{
    auto* page = reinterpret_cast<unsigned char*>(clip.data());
    const long headerLength = 27 + page[26];
    long bodyLength = 0;
    for (long i = 0; i < page[26]; ++i)
        bodyLength += page[27 + i];
    // The ogg_page points into the string's own buffer, so ogg_page_checksum_set writes the new
    // checksum straight into clip.
    ogg_page first{page, headerLength, page + headerLength, bodyLength};
    ogg_page_checksum_set(&first);
}

} // namespace vorel::test
