/*
 * Wraps vorbisenc for one stream. The constructor sets up the encoder and makes the three header
 * packets once. The two add calls put those packets on pages, and encode feeds every sample and
 * ends the stream, so the calls go in that order. writeOggVorbis follows the same order to write a
 * file of its own.
 */
#include "tools/VorbisEncoder.h"

#include "tools/ArchiveWriter.h"
#include "tools/FileOutput.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace vorel {

VorbisEncoder::VorbisEncoder(int rate, int channels, float quality) : channels(channels)
{
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        // A throwing constructor gets no destructor call, so the info is cleared here.
        vorbis_info_clear(&info);
        throw ArchiveError("vorbisenc cannot encode " + std::to_string(channels) + " channels at " +
                           std::to_string(rate) + " Hz");
    }
    vorbis_comment_init(&comment);
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
}

VorbisEncoder::~VorbisEncoder()
{
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

void VorbisEncoder::addIdentificationHeader(OggPages& pages)
{
    pages.add(headers[0]);
    pages.flush();
}

void VorbisEncoder::addOtherHeaders(OggPages& pages)
{
    pages.add(headers[1]);
    pages.add(headers[2]);
    pages.flush();
}

void VorbisEncoder::encode(const float* samples, long frames, OggPages& pages)
{
    // Frames go to vorbisenc 1024 at a time: 2500 frames go as 1024, 1024 and 452.
    const long chunk = 1024;
    for (long done = 0; done < frames; done += chunk) {
        const long count = std::min(chunk, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (long i = 0; i < count; ++i) {
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(done + i) * channels + c];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    }
    // Writing zero frames tells vorbisenc the input has ended, so the last blocks come out below.
    vorbis_analysis_wrote(&dsp, 0);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            pages.add(packet);
    }
}

double VorbisEncoder::granuleTime(ogg_int64_t granule)
{
    return vorbis_granule_time(&dsp, granule);
}

void writeOggVorbis(const PcmSound& sound, int serial, const std::filesystem::path& file)
{
    OggPages pages(serial);
    VorbisEncoder encoder(sound.rate, sound.channels, 0.3f);
    encoder.addIdentificationHeader(pages);
    encoder.addOtherHeaders(pages);
    encoder.encode(sound.samples.data(), sound.frames(), pages);
    writeOutputFile(file, joinPages(pages.finish()));
}

} // namespace vorel
