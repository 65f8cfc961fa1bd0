/*
 * Splits one Ogg file into a Theora picture stream and an optional Vorbis sound stream. It reads
 * the file through two readers with their own positions, so pictures and sound advance at
 * different paces over one data source. open reads the headers, checks the size limits, sets up
 * the decoders, counts frames from the file's tail and rewinds. decodePicture then returns frames
 * one at a time and pulls sound ahead of them. Sound is timed by its first granule position,
 * preceded by silence up to that start, and held back until the start is known.
 */
#include "platform/theoraplayer/TheoraOggDecoder.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int readSize = 4096;
// Theora and Vorbis each begin with three header packets.
constexpr int headerCount = 3;

} // namespace

TheoraOggDecoder::TheoraOggDecoder(TheoraDataSource* source) : source(source)
{
    ogg_sync_init(&pictureReader.sync);
    ogg_sync_init(&soundReader.sync);
    th_info_init(&info);
    th_comment_init(&comment);
    vorbis_info_init(&vorbisInfo);
    vorbis_comment_init(&vorbisComment);
}

TheoraOggDecoder::~TheoraOggDecoder()
{
    // The block and DSP state exist only after vorbis_synthesis_init succeeded in open.
    if (vorbisReady) {
        vorbis_block_clear(&vorbisBlock);
        vorbis_dsp_clear(&vorbisDsp);
    }
    vorbis_comment_clear(&vorbisComment);
    vorbis_info_clear(&vorbisInfo);
    if (decoder)
        th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    // A stream state is initialised only once its kind is found. readHeaders and open clear the
    // Vorbis one themselves when they drop the sound.
    if (theoraFound)
        ogg_stream_clear(&theoraStream);
    if (vorbisFound)
        ogg_stream_clear(&vorbisStream);
    ogg_sync_clear(&soundReader.sync);
    ogg_sync_clear(&pictureReader.sync);
}

// Both readers share one source, so this seeks only when the source stands somewhere other than
// this reader's position. sourcePosition records where the source stands after every read, failed
// ones included. At the end, the reader's position stays put, so a later call retries from the
// same place.
bool TheoraOggDecoder::readData(Reader& reader)
{
    if (reader.position != sourcePosition)
        source->seek(reader.position);
    // ogg_sync_buffer hands out space inside the sync state, and ogg_sync_wrote then tells it how
    // much of that space now holds data.
    char* buffer = ogg_sync_buffer(&reader.sync, readSize);
    const int count = source->read(buffer, readSize);
    sourcePosition = reader.position + static_cast<unsigned long>(std::max(count, 0));
    if (count <= 0)
        return false;
    reader.position = sourcePosition;
    ogg_sync_wrote(&reader.sync, count);
    return true;
}

// Reads pages from the start with the picture reader. Each beginning-of-stream page starts a
// stream, kept if its first packet is a Theora or Vorbis header. Later pages feed the remaining
// header packets until each kept stream has three, or the file ends.
bool TheoraOggDecoder::readHeaders(std::string& error)
{
    int theoraHeaders = 0;
    int vorbisHeaders = 0;
    ogg_page page;
    ogg_packet packet;
    for (;;) {
        while (ogg_sync_pageout(&pictureReader.sync, &page) != 1) {
            if (!readData(pictureReader)) {
                error = theoraFound ? "the Theora headers are incomplete" : "no Theora stream";
                return false;
            }
        }
        if (ogg_page_bos(&page)) {
            // A local stream is probed first. When kept, it is copied byte for byte into the
            // member, which then owns its buffers; otherwise it is cleared below.
            ogg_stream_state stream;
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            ogg_stream_pagein(&stream, &page);
            if (ogg_stream_packetpeek(&stream, &packet) == 1) {
                if (!theoraFound && th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
                    ogg_stream_packetout(&stream, &packet);
                    std::memcpy(&theoraStream, &stream, sizeof stream);
                    theoraFound = true;
                    theoraHeaders = 1;
                    // The page is already inside the new stream, so takePage is skipped for it.
                    continue;
                }
                if (!vorbisFound && vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) == 0) {
                    ogg_stream_packetout(&stream, &packet);
                    std::memcpy(&vorbisStream, &stream, sizeof stream);
                    vorbisFound = true;
                    vorbisHeaders = 1;
                    continue;
                }
            }
            // Any other kind of stream, and a second Theora or Vorbis stream, is dropped.
            ogg_stream_clear(&stream);
            continue;
        }
        // Pages go to whichever kept stream has their serial number, and the rest are ignored.
        takePage(page);
        while (theoraFound && theoraHeaders < headerCount && ogg_stream_packetout(&theoraStream, &packet) == 1) {
            if (th_decode_headerin(&info, &comment, &setup, &packet) <= 0) {
                error = "a Theora header is damaged";
                return false;
            }
            ++theoraHeaders;
        }
        while (vorbisFound && vorbisHeaders < headerCount && ogg_stream_packetout(&vorbisStream, &packet) == 1) {
            if (vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) != 0) {
                // The sound is unusable; the video still plays.
                vorbis_info_clear(&vorbisInfo);
                vorbis_info_init(&vorbisInfo);
                ogg_stream_clear(&vorbisStream);
                vorbisFound = false;
                break;
            }
            ++vorbisHeaders;
        }
        // Beginning-of-stream pages precede all data pages in Ogg, so reaching a data page without
        // a Theora stream means there is none.
        if (!theoraFound) {
            error = "no Theora stream";
            return false;
        }
        // Done once Theora has three headers and Vorbis, if it is still kept, has three as well.
        if (theoraHeaders == headerCount && (!vorbisFound || vorbisHeaders == headerCount))
            return true;
    }
}

bool TheoraOggDecoder::open(std::string& error)
{
    if (!readHeaders(error))
        return false;
    // fps below divides by fps_denominator, and a zero size leaves nothing to show.
    if (info.pic_width == 0 || info.pic_height == 0 || info.fps_numerator == 0 || info.fps_denominator == 0) {
        error = "the Theora picture size or frame rate is zero";
        return false;
    }
    // The limits apply only when both are positive.
    if (maxWidth > 0 && maxHeight > 0) {
        const std::string limit = std::to_string(maxWidth) + "x" + std::to_string(maxHeight);
        if (info.pic_width > static_cast<ogg_uint32_t>(maxWidth) ||
            info.pic_height > static_cast<ogg_uint32_t>(maxHeight)) {
            error = "the Theora picture " + std::to_string(info.pic_width) + "x" + std::to_string(info.pic_height) +
                " is larger than " + limit;
            return false;
        }
        // The decoder holds and decodes whole frames, which may be far larger
        // than the picture: they must fit the limit too, in whole 16-pixel blocks.
        const auto blocks = [](int side) { return static_cast<ogg_uint32_t>((side + 15) / 16 * 16); };
        // With a 640x360 limit, frame sides may reach 640 and 368, since 360 rounds up to the next
        // multiple of 16.
        if (info.frame_width > blocks(maxWidth) || info.frame_height > blocks(maxHeight)) {
            error = "the Theora frame " + std::to_string(info.frame_width) + "x" +
                std::to_string(info.frame_height) + " is larger than " + limit;
            return false;
        }
    }
    // Must exist before measureFrameCount, which needs it for th_granule_frame.
    decoder = th_decode_alloc(&info, setup);
    if (!decoder) {
        error = "the Theora decoder cannot be set up";
        return false;
    }
    if (vorbisFound) {
        vorbisReady = vorbis_synthesis_init(&vorbisDsp, &vorbisInfo) == 0;
        if (vorbisReady) {
            vorbis_block_init(&vorbisDsp, &vorbisBlock);
            // Above two channels, stereoMix writes the output that decodeAudio sends on.
            if (vorbisInfo.channels > 2)
                stereoMix = std::make_unique<TheoraStereoMix>(vorbisInfo.channels);
        } else {
            // The sound is unusable; the video still plays.
            ogg_stream_clear(&vorbisStream);
            vorbisFound = false;
        }
    }
    fps = static_cast<float>(info.fps_numerator) / static_cast<float>(info.fps_denominator);
    // measureFrameCount moves the shared source, so rewind follows to restart both readers at byte
    // 0.
    measureFrameCount();
    rewind();
    return true;
}

void TheoraOggDecoder::takePage(ogg_page& page)
{
    if (theoraFound && ogg_page_serialno(&page) == theoraStream.serialno)
        ogg_stream_pagein(&theoraStream, &page);
    else if (vorbisFound && ogg_page_serialno(&page) == vorbisStream.serialno)
        ogg_stream_pagein(&vorbisStream, &page);
}

// The frame number of the last Theora page's granule position, read from the
// end of the stream backwards.
void TheoraOggDecoder::measureFrameCount()
{
    const unsigned long total = source->size();
    Reader tail;
    ogg_sync_init(&tail.sync);
    ogg_int64_t last = -1;
    // Reads the last 64 KiB, then 128 KiB and so on, doubling until a Theora page with a granule
    // position turns up or the whole file has been read. For a 100000-byte file, the first pass
    // starts at 34464 and the second at 0.
    for (unsigned long back = 65536;; back *= 2) {
        const unsigned long start = total > back ? total - back : 0;
        tail.position = start;
        ogg_sync_reset(&tail.sync);
        while (readData(tail)) {
            ogg_page page;
            int result;
            // Pages come in file order, so the last match wins. A negative result only reports
            // skipped bytes.
            while ((result = ogg_sync_pageout(&tail.sync, &page)) != 0) {
                if (result == 1 && ogg_page_serialno(&page) == theoraStream.serialno && ogg_page_granulepos(&page) >= 0)
                    last = ogg_page_granulepos(&page);
            }
        }
        if (last >= 0 || start == 0)
            break;
    }
    ogg_sync_clear(&tail.sync);
    // The frame index counts from zero, so the count is one more. A file where no position is
    // found gives 0.
    frameCount = last >= 0 ? static_cast<int>(th_granule_frame(decoder, last)) + 1 : 0;
}

void TheoraOggDecoder::rewind()
{
    // Both readers go back to the file's start and drop their buffered bytes.
    for (Reader* reader : {&pictureReader, &soundReader}) {
        reader->position = 0;
        ogg_sync_reset(&reader->sync);
    }
    ogg_stream_reset(&theoraStream);
    // The headers are read again from byte 0, so decodePicture and decodeAudio skip the first
    // three packets of each stream by count.
    theoraHeadersToSkip = headerCount;
    // A fresh decoder forgets the reference frames from before the rewind.
    th_decode_free(decoder);
    decoder = th_decode_alloc(&info, setup);
    if (vorbisFound) {
        ogg_stream_reset(&vorbisStream);
        vorbis_synthesis_restart(&vorbisDsp);
        vorbisHeadersToSkip = headerCount;
    }
    // Sound timing starts unknown again, and soundStart -1 holds decoded sound back until a
    // granule position fixes it.
    firstFrame = -1;
    picturePackets = 0;
    decodedSamples = 0;
    soundStart = -1;
    silenceLeft = 0;
    waitingAudio.clear();
    waitingSamples = 0;
    soundEnded = false;
}

std::size_t TheoraOggDecoder::getHeldBytes() const
{
    // Counts data paged into a stream but not yet taken out as packets. readSoundAhead stops
    // reading once the total reaches maxReadAheadBytes.
    const auto held = [](const ogg_stream_state& stream) {
        return static_cast<std::size_t>(stream.body_fill - stream.body_returned);
    };
    return held(theoraStream) + (vorbisFound ? held(vorbisStream) : 0);
}

bool TheoraOggDecoder::nextPage(Reader& reader, ogg_stream_state& stream, ogg_page& page)
{
    for (;;) {
        // A negative result reports skipped bytes (lost sync); the page is
        // not filled then.
        int result;
        // Pages of other streams are dropped by this reader, since the other reader reads them for
        // itself.
        while ((result = ogg_sync_pageout(&reader.sync, &page)) != 0) {
            if (result > 0 && ogg_page_serialno(&page) == stream.serialno) {
                ogg_stream_pagein(&stream, &page);
                return true;
            }
        }
        // More is read only when the sync state has no whole page left. It fails at the end of the
        // source.
        if (!readData(reader))
            return false;
    }
}

void TheoraOggDecoder::readSoundAhead(double until, std::vector<TheoraAudioPacket>& audio)
{
    if (!vorbisFound || !audioDecoding)
        return;
    // A damaged granule position can put the time past what a sample count
    // holds, or before the start.
    const double samples = until * vorbisInfo.rate;
    // The cap keeps the count well inside long long. For example, until 2.5 s at 44100 Hz gives
    // sample 110250.
    const long long untilSample = samples > 0 ? static_cast<long long>(std::min(samples, 0x1p62)) : 0;
    for (;;) {
        // Runs first each round, so silence and held sound go out as soon as the start is known
        // and the target allows.
        handOverAudio(untilSample, audio);
        // Silence still due goes out with the next pictures.
        if (soundEnded || silenceLeft > 0 || decodedSamples >= untilSample || getHeldBytes() >= maxReadAheadBytes)
            return;
        ogg_page page;
        // The sound reader has its own position, so it can read ahead of the picture reader in the
        // file.
        if (nextPage(soundReader, vorbisStream, page)) {
            decodeAudio(audio);
            continue;
        }
        // A track without a granule position starts with the pass.
        soundEnded = true;
        if (soundStart < 0)
            soundStart = 0;
    }
}

bool TheoraOggDecoder::decodePicture(int& frameNumber, std::vector<TheoraAudioPacket>& audio)
{
    ogg_packet packet;
    for (;;) {
        while (ogg_stream_packetout(&theoraStream, &packet) == 1) {
            // These are the header packets that readHeaders already parsed.
            if (theoraHeadersToSkip > 0) {
                --theoraHeadersToSkip;
                continue;
            }
            ogg_int64_t granule = -1;
            const int result = th_decode_packetin(decoder, &packet, &granule);
            // Only packets that yield a frame with a granule position are reported; failed packets
            // are skipped.
            if ((result == 0 || result == TH_DUPFRAME) && granule >= 0) {
                // While firstFrame is still -1, nothing is added.
                frameNumber = static_cast<int>(th_granule_frame(decoder, granule) + std::max(firstFrame, ogg_int64_t{0}));
                // Sound is read up to the end of this frame plus soundLeadSeconds. For example,
                // frame 23 at 24 fps reaches 1.0 s plus the lead.
                readSoundAhead((frameNumber + 1) / static_cast<double>(fps) + soundLeadSeconds, audio);
                return true;
            }
        }
        ogg_page page;
        if (!nextPage(pictureReader, theoraStream, page))
            return false;
        notePictureStart(page);
    }
}

void TheoraOggDecoder::notePictureStart(ogg_page& page)
{
    if (firstFrame >= 0)
        return;
    // Counts every packet since the rewind, headers included, until a page with a granule position
    // arrives after the headers.
    picturePackets += ogg_page_packets(&page);
    // The position is that of the page's last packet; each packet after the
    // headers is one picture.
    const ogg_int64_t granule = ogg_page_granulepos(&page);
    if (granule >= 0 && picturePackets > headerCount)
        firstFrame = std::max(th_granule_frame(decoder, granule) - (picturePackets - headerCount - 1), ogg_int64_t{0});
}

void TheoraOggDecoder::picturePlanes(th_ycbcr_buffer planes)
{
    th_decode_ycbcr_out(decoder, planes);
}

void TheoraOggDecoder::decodeAudio(std::vector<TheoraAudioPacket>& audio)
{
    ogg_packet packet;
    while (ogg_stream_packetout(&vorbisStream, &packet) == 1) {
        if (vorbisHeadersToSkip > 0) {
            --vorbisHeadersToSkip;
            continue;
        }
        // A packet that fails synthesis is skipped, but sound already decoded is still drained
        // below.
        if (vorbis_synthesis(&vorbisBlock, &packet) == 0)
            vorbis_synthesis_blockin(&vorbisDsp, &vorbisBlock);
        float** pcm;
        int count;
        // The first granule position is the sample after those decoded so
        // far and those ready now.
        if (soundStart < 0 && packet.granulepos >= 0) {
            const long long ready = std::max(vorbis_synthesis_pcmout(&vorbisDsp, &pcm), 0);
            // For example, with 1024 samples waiting and 512 ready when a packet ends at granule
            // 44100, the sound starts at 42564, and that becomes the silence to send first.
            soundStart = std::max(packet.granulepos - waitingSamples - ready, 0ll);
            silenceLeft = soundStart;
        }
        // Decided once per packet. Until the start is known and its silence sent, and while
        // earlier sound still waits, new sound queues behind it so order is kept.
        const bool waits = soundStart < 0 || silenceLeft > 0 || !waitingAudio.empty();
        while ((count = vorbis_synthesis_pcmout(&vorbisDsp, &pcm)) > 0) {
            const int channels = getAudioChannels();
            TheoraAudioPacket decoded;
            // Each pass holds count frames of interleaved floats. The plain path copies the
            // channel planes into them.
            decoded.samples.resize(static_cast<std::size_t>(count) * channels);
            if (stereoMix) {
                stereoMix->mix(pcm, count, decoded.samples.data());
            } else {
                for (int i = 0; i < count; ++i)
                    for (int channel = 0; channel < channels; ++channel)
                        decoded.samples[static_cast<std::size_t>(i) * channels + channel] = pcm[channel][i];
            }
            // Marks these samples consumed so pcmout returns the next ones.
            vorbis_synthesis_read(&vorbisDsp, count);
            if (waits) {
                waitingAudio.push_back(std::move(decoded));
                waitingSamples += count;
            } else {
                audio.push_back(std::move(decoded));
                // decodedSamples counts the samples handed over, silence included, and is what
                // readSoundAhead compares with its target.
                decodedSamples += count;
            }
        }
    }
}

void TheoraOggDecoder::handOverAudio(long long untilSample, std::vector<TheoraAudioPacket>& audio)
{
    if (soundStart < 0)
        return;
    // Silence goes out one chunk a call, only as far as needed: a damaged
    // time stamp may ask for hours of it, which would be made from nothing.
    constexpr long long chunk = 48000;
    if (silenceLeft > 0 && decodedSamples < untilSample) {
        // For example, with 100000 samples of silence left and 30000 still wanted, 30000 go out
        // now. If 200000 were wanted, only the 48000 chunk would go.
        const long long count = std::min({silenceLeft, untilSample - decodedSamples, chunk});
        audio.push_back({std::vector<float>(static_cast<std::size_t>(count) * getAudioChannels(), 0.0f)});
        silenceLeft -= count;
        decodedSamples += count;
    }
    // Held sound follows only after all the silence, and it goes out whole, even past untilSample.
    if (silenceLeft > 0 || waitingAudio.empty())
        return;
    std::move(waitingAudio.begin(), waitingAudio.end(), std::back_inserter(audio));
    waitingAudio.clear();
    decodedSamples += waitingSamples;
    waitingSamples = 0;
}
