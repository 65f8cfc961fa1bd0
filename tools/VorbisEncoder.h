#pragma once
// Encodes interleaved float samples into the packets of an Ogg Vorbis stream
// (vorbisenc, variable bit rate), and writes a sound as an .ogg file.

#include "tools/OggPages.h"

#include <vorbis/codec.h>

#include <filesystem>
#include <vector>

namespace vorel {

// Samples in [-1, 1], channels interleaved.
struct PcmSound {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples;

    long frames() const { return static_cast<long>(samples.size()) / channels; }
};

class VorbisEncoder {
public:
    // Throws ArchiveError when vorbisenc refuses the format.
    VorbisEncoder(int rate, int channels, float quality);
    ~VorbisEncoder();
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    // The three header packets; the first alone on its page (the stream's
    // first page), the other two flushed after it by the caller.
    void addIdentificationHeader(OggPages& pages);
    void addOtherHeaders(OggPages& pages);
    // Encodes all the frames of interleaved samples and ends the stream.
    void encode(const float* samples, long frames, OggPages& pages);

    // Seconds of sound up to a granule position of this stream.
    double granuleTime(ogg_int64_t granule);

private:
    int channels;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_packet headers[3];
};

// Writes the sound as an Ogg Vorbis file with the given stream serial number.
void writeOggVorbis(const PcmSound& sound, int serial, const std::filesystem::path& file);

} // namespace vorel
