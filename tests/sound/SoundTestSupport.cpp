/*
 * Builds the sound tests' fixtures: sine tones as interleaved 16-bit samples, their Ogg Vorbis
 * encoding, and the named entries most tests load. tone feeds encodeVorbis, which pushes samples
 * through libvorbis's analysis chain and collects the Ogg pages in a string. soundEntries damages,
 * cuts or concatenates some of those encodings and adds files read from disk. SoundArchive writes
 * the entries to a private folder and opens them through the desktop file system.
 */
#include "tests/sound/SoundTestSupport.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace vorel::test {

std::vector<std::int16_t> tone(double seconds, int rate, int channels, double frequency, double amplitude)
{
    // The length truncates: 3.0 s at 44100 Hz gives 132300 frames, and 264600 samples in stereo.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> samples;
    samples.reserve(frames * channels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency * frame / rate);
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0)));
    }
    return samples;
}

namespace {

void appendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), page.header_len);
    out.append(reinterpret_cast<const char*>(page.body), page.body_len);
}

} // namespace

std::string encodeVorbis(const std::vector<std::int16_t>& samples, int rate, int channels, int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Variable bitrate at quality 0.4.
    vorbis_encode_init_vbr(&info, channels, rate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // Links of a chained file need different serial numbers, which is why chained and chainedRate
    // pass 2 for their second link.
    ogg_stream_init(&stream, serial);

    std::string out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing here puts the three header packets on their own pages, so audio packets start on a
    // fresh page.
    while (ogg_stream_flush(&stream, &page))
        appendPage(out, page);

    const std::size_t frames = samples.size() / channels;
    constexpr std::size_t step = 1024;
    for (std::size_t done = 0;; done += step) {
        // Checking done < frames first keeps frames - done from wrapping. For 6615 frames the
        // passes write 1024 six times, then 471, then 0.
        const std::size_t count = done < frames ? std::min(step, frames - done) : 0;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::size_t frame = 0; frame < count; ++frame)
                for (int channel = 0; channel < channels; ++channel)
                    buffer[channel][frame] = samples[(done + frame) * channels + channel] / 32768.0f;
        }
        // A final write of zero frames marks the end of the input, so the loop makes exactly one
        // more pass to drain the last blocks. Empty input reaches this on its first pass and
        // yields headers only.
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // pageout gives only full pages; what is left over goes out in the flush after the
                // loop.
                while (ogg_stream_pageout(&stream, &page))
                    appendPage(out, page);
            }
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page))
        appendPage(out, page);

    // Cleared in reverse order of their initialisation.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

ArchiveWriter soundEntries()
{
    // Static locals are encoded once per process; broken, cut and firstDamaged are rebuilt on
    // every call.
    static const std::string shortTone = encodeVorbis(tone(0.3, 22050, 1), 22050, 1);
    static const std::string longTone = encodeVorbis(tone(3.0, 44100, 2), 44100, 2);
    static const std::string empty = encodeVorbis({}, 22050, 1);
    // Noise fills several pages; one damaged byte in a middle page makes a hole.
    std::vector<std::int16_t> noise(88200);
    // A fixed seed gives the same noise, and so the same damaged byte, on every run.
    unsigned seed = 1;
    for (std::int16_t& sample : noise) {
        seed = seed * 1103515245u + 12345u;
        sample = static_cast<std::int16_t>(seed >> 16);
    }
    std::string broken = encodeVorbis(noise, 22050, 1);
    // Finds the first page whose capture pattern starts past the middle; XOR flips bits of a byte
    // 100 bytes into it.
    const std::size_t middlePage = broken.find("OggS", broken.size() / 2);
    broken[middlePage + 100] = static_cast<char>(broken[middlePage + 100] ^ 0x5a);
    static const std::string second = encodeVorbis(tone(1.0, 44100, 1), 44100, 1);
    static const std::string fifth = encodeVorbis(tone(2.0, 44100, 1, 660.0), 44100, 1);
    static const std::string theme = readBytes(VOREL_SOUND_TEST_DATA "/theme-one-byte-damaged.ogg");
    static const std::string badSeek = readBytes(VOREL_SOUND_TEST_DATA "/loop-seek-fails.ogg");
    static const std::string rewindFails = readBytes(VOREL_SOUND_TEST_DATA "/loop-rewind-fails.ogg");
    // Half the bytes, so the data most likely ends inside a page.
    const std::string cut = longTone.substr(0, longTone.size() / 2);
    std::string firstDamaged = second;
    // The search from 4 skips the first page's pattern to find the second page, and the search
    // after that finds the third page.
    const std::size_t firstAudioPage = firstDamaged.find("OggS", firstDamaged.find("OggS", 4) + 4);
    firstDamaged[firstAudioPage + 100] = static_cast<char>(firstDamaged[firstAudioPage + 100] ^ 0x5a);
    // Two complete streams back to back with serials 1 and 2 make a chained file.
    static const std::string chained =
        encodeVorbis(tone(4.0, 22050, 1, 700.0), 22050, 1) + encodeVorbis(tone(1.0, 44100, 2, 700.0), 44100, 2, 2);
    static const std::string chainedRate =
        encodeVorbis(tone(1.0, 44100, 1, 700.0), 44100, 1) + encodeVorbis(tone(1.0, 22050, 1, 700.0), 22050, 1, 2);
    ArchiveWriter entries;
    entries.add({"tone", shortTone, 255});
    entries.add({"second", second, 255});
    entries.add({"long", longTone, 255});
    entries.add({"empty", empty, 255});
    // 5000 bytes without any Ogg capture pattern.
    entries.add({"junk", std::string(5000, 'j'), 255});
    entries.add({"broken", broken, 255});
    entries.add({"fifth", fifth, 255});
    entries.add({"theme", theme, 255});
    entries.add({"badseek", badSeek, 255});
    entries.add({"cut", cut, 255});
    entries.add({"firstdamaged", firstDamaged, 255});
    entries.add({"rewindfails", rewindFails, 255});
    entries.add({"chained", chained, 255});
    entries.add({"chainedrate", chainedRate, 255});
    return entries;
}

void useOpenALDriver(const char* driver)
{
    // The last argument 1 replaces any value already set.
    setenv("ALSOFT_DRIVERS", driver, 1);
}

SoundArchive::SoundArchive(const ArchiveWriter& entries)
{
    // The save folder must exist and the archive must be written before the file system is given
    // both paths.
    std::filesystem::create_directory(folder.file("save"));
    entries.write(folder.file("data.vor"));
    files = std::make_unique<DesktopVorFileSystem>(
        DesktopVorFileSystem::Location{folder.file("data.vor"), folder.file("save")});
}

} // namespace vorel::test

// OpenAL Soft's mixer thread shares its buffers with the calling thread through
// atomics inside the uninstrumented library, which ThreadSanitizer cannot see.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libopenal.so.1\n";
}
