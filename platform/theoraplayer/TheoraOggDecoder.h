#pragma once
// Demultiplexes a clip's Ogg stream and decodes its Theora pictures and, when
// asked, its Vorbis sound (a track of more than two channels mixed down to
// stereo), reading through the clip's data source. Each stream is read from
// its own place in the data, so however the pages are laid out nothing of one
// stream waits while the other is found. The sound is decoded ahead of the
// pictures. Both keep the time of their granule positions: a track that starts
// late is handed over after silence of its offset, pictures that start late
// have the numbers of their time. Used by one thread at a time.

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
    // The sound is read ahead only while fewer bytes of packets than this wait
    // to be decoded (a packet may span many pages).
    static constexpr std::size_t defaultMaxReadAheadBytes = 16u << 20;

    // Decodes the next picture; false at the end of the stream. With sound
    // decoding on, the sound is decoded up to soundLeadSeconds ahead, as far
    // as the read-ahead bound lets it, and appended to audio (silence first
    // while the sound's start time has not come).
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
    // Pages read from one place in the source.
    struct Reader {
        ogg_sync_state sync;
        unsigned long position = 0;
    };

    // Reads the reader's next block of the source; false at the end.
    bool readData(Reader& reader);
    bool readHeaders(std::string& error);
    // Gives the reader's next page of stream to it (and to page), reading
    // blocks as needed; false at the end.
    bool nextPage(Reader& reader, ogg_stream_state& stream, ogg_page& page);
    // Sets firstFrame from the first picture page with a granule position.
    void notePictureStart(ogg_page& page);
    void takePage(ogg_page& page);
    // Decodes the sound packets read; the samples wait in waitingAudio until
    // the sound's start is known.
    void decodeAudio(std::vector<TheoraAudioPacket>& audio);
    // Hands over the silence before the sound's start, up to untilSample, and
    // then the samples that waited for it.
    void handOverAudio(long long untilSample, std::vector<TheoraAudioPacket>& audio);
    // Reads and decodes until the sound reaches the given time of the pass,
    // the sound ends or the read-ahead bound is reached.
    void readSoundAhead(double until, std::vector<TheoraAudioPacket>& audio);
    void measureFrameCount();

    TheoraDataSource* source;
    // Where the source was left by the last read; none before the first.
    unsigned long sourcePosition = static_cast<unsigned long>(-1);
    // The headers and the pictures are read by the first, the sound by the second.
    Reader pictureReader;
    Reader soundReader;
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
    // The number of the pass's first picture; -1 until a granule position
    // tells it. The decoder counts its pictures from 0.
    ogg_int64_t firstFrame = -1;
    // Packets of the pictures' pages given to the stream in the pass.
    ogg_int64_t picturePackets = 0;
    // Samples (per channel) handed over in the current pass, silence included.
    long long decodedSamples = 0;
    // The sample of the pass the sound starts at; -1 until a granule position
    // tells it.
    long long soundStart = -1;
    // Silence still to hand over before the sound's first sample.
    long long silenceLeft = 0;
    // Samples decoded before the start was known or while silence is left.
    std::vector<TheoraAudioPacket> waitingAudio;
    long long waitingSamples = 0;
    bool soundEnded = false;
    std::size_t maxReadAheadBytes = defaultMaxReadAheadBytes;
    int maxWidth = 0;
    int maxHeight = 0;
    // Header packets still to skip after a rewind.
    int theoraHeadersToSkip = 0;
    int vorbisHeadersToSkip = 0;
    float fps = 0.0f;
    int frameCount = 0;
};
