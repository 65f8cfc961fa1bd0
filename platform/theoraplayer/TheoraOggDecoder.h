#pragma once
// Demultiplexes a clip's Ogg stream and decodes its Theora pictures and, when
// asked, its Vorbis sound, reading through the clip's data source. Used by one
// thread at a time.

#include "platform/theoraplayer/TheoraDataSource.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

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

    // Decodes the next picture; false at the end of the stream. With sound
    // decoding on, the sound read on the way is appended to audio.
    bool decodePicture(int& frameNumber, std::vector<TheoraAudioPacket>& audio);
    // The planes of the picture decodePicture last returned.
    void picturePlanes(th_ycbcr_buffer planes);
    // Back to the first picture and the first sample.
    void rewind();

    void setAudioDecoding(bool on) { audioDecoding = on; }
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
    int getAudioChannels() const { return vorbisInfo.channels; }
    int getAudioRate() const { return static_cast<int>(vorbisInfo.rate); }

private:
    // Reads the next block of the source into the given sync state; false at the end.
    bool readData(ogg_sync_state& into);
    bool readHeaders(std::string& error);
    void takePage(ogg_page& page);
    void decodeAudio(std::vector<TheoraAudioPacket>& audio);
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
    int maxWidth = 0;
    int maxHeight = 0;
    // Header packets still to skip after a rewind.
    int theoraHeadersToSkip = 0;
    int vorbisHeadersToSkip = 0;
    float fps = 0.0f;
    int frameCount = 0;
};
