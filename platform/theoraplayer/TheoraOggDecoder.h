#pragma once
// Demultiplexes a clip's Ogg stream and decodes its Theora pictures and, when
// asked, its Vorbis sound (a track of more than two channels mixed down to
// stereo), reading through the clip's data source. The sound is decoded ahead
// of the pictures: muxers write a sound page only after the pictures of its
// time, so the stream is read ahead for it while the picture packets met on
// the way wait, within a bound, for their turn. Used by one thread at a time.

#include "platform/theoraplayer/TheoraDataSource.h"
#include "platform/theoraplayer/TheoraStereoMix.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Decoded sound: interleaved samples, in the order of the stream.
struct TheoraAudioPacket {
    std::vector<float> samples;
};

class TheoraOggDecoder {
public:
    explicit TheoraOggDecoder(TheoraDataSource* source);
    TheoraOggDecoder(const TheoraOggDecoder&) = delete;
    TheoraOggDecoder& operator=(const TheoraOggDecoder&) = delete;
    ~TheoraOggDecoder();

    // Reads the headers, measures the duration and goes back to the first
    // picture. False, with the reason in error, when there is no Theora stream.
    bool open(std::string& error);

    // The sound is decoded this far beyond the time of the picture after the
    // one decodePicture returns.
    static constexpr double soundLeadSeconds = 1.5;
    // The stream is read ahead for the sound only while it holds fewer bytes
    // of packets not yet decoded than this.
    static constexpr std::size_t defaultMaxReadAheadBytes = 16u << 20;

    // Decodes the next picture; false at the end of the stream. With sound
    // decoding on, the sound is decoded up to soundLeadSeconds ahead, as far
    // as the read-ahead bound lets it, and appended to audio.
    bool decodePicture(int& frameNumber, std::vector<TheoraAudioPacket>& audio);
    // The planes of the picture decodePicture last returned.
    void picturePlanes(th_ycbcr_buffer planes);
    // Back to the first picture and the first sample.
    void rewind();

    void setAudioDecoding(bool on) { audioDecoding = on; }
    void setMaxReadAheadBytes(std::size_t bytes) { maxReadAheadBytes = bytes; }
    // Bytes of picture and sound packets read and not yet decoded.
    std::size_t getHeldBytes() const;
    // open refuses a picture larger than this; 0 sets no limit.
    void setMaxPictureSize(int width, int height)
    {
        maxWidth = width;
        maxHeight = height;
    }

    int getPictureX() const { return info.pic_x; }
    int getPictureY() const { return info.pic_y; }
    int getWidth() const { return info.pic_width; }
    int getHeight() const { return info.pic_height; }
    th_pixel_fmt getPixelFormat() const { return info.pixel_fmt; }
    float getFps() const { return fps; }
    int getFrameCount() const { return frameCount; }
    bool hasAudio() const { return vorbisFound; }
    // The channels of the sound handed over: one or two.
    int getAudioChannels() const { return std::min(vorbisInfo.channels, 2); }
    int getAudioRate() const { return static_cast<int>(vorbisInfo.rate); }

private:
    // Reads the next block of the source into the given sync state; false at the end.
    bool readData(ogg_sync_state& into);
    bool readHeaders(std::string& error);
    // Reads the next block of the source and takes the pages completed; false
    // at the end.
    bool readPages();
    void takePage(ogg_page& page);
    void decodeAudio(std::vector<TheoraAudioPacket>& audio);
    // Reads and decodes until the sound reaches the given time of the pass,
    // the stream ends or the read-ahead bound is reached.
    void readSoundAhead(double until, std::vector<TheoraAudioPacket>& audio);
    void measureFrameCount();

    TheoraDataSource* source;
    ogg_sync_state sync;
    ogg_stream_state theoraStream;
    ogg_stream_state vorbisStream;
    bool theoraFound = false;
    bool vorbisFound = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    vorbis_info vorbisInfo;
    vorbis_comment vorbisComment;
    vorbis_dsp_state vorbisDsp;
    vorbis_block vorbisBlock;
    bool vorbisReady = false;
    bool audioDecoding = false;
    // Set for tracks of more than two channels.
    std::unique_ptr<TheoraStereoMix> stereoMix;
    // Samples (per channel) decoded in the current pass.
    long long decodedSamples = 0;
    std::size_t maxReadAheadBytes = defaultMaxReadAheadBytes;
    int maxWidth = 0;
    int maxHeight = 0;
    // Header packets still to skip after a rewind.
    int theoraHeadersToSkip = 0;
    int vorbisHeadersToSkip = 0;
    float fps = 0.0f;
    int frameCount = 0;
};
