#pragma once
// Fixtures of the sound tests: Ogg Vorbis entries encoded here, an archive of
// them read through the real file system, and a log that threads may share.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ILog.h"
#include "data/DesktopVorFileSystem.h"
#include "tests/data/DataTestSupport.h"
#include "tools/ArchiveWriter.h"

namespace vorel::test {

// Interleaved 16-bit samples of a sine tone.
std::vector<std::int16_t> tone(double seconds, int rate, int channels, double frequency = 440.0,
                               double amplitude = 0.5);
// An Ogg Vorbis file of the samples; files of other serial numbers, one
// after the other, make a chained file.
std::string encodeVorbis(const std::vector<std::int16_t>& samples, int rate, int channels, int serial = 1);

// The entries most tests use: "tone" (0.3 s mono, shorter than one stream
// buffer), "second" (1 s mono at 44100 Hz), "long" (3 s stereo), "empty" (no samples), "junk" (not Ogg
// Vorbis), "broken" (noise with a damaged page in the middle), "fifth" (2 s
// mono at 660 Hz, the others are at 440 Hz), "theme" (8 s of stereo music
// at 44100 Hz with one damaged byte that leaves a gap 4.55 s in), "badseek"
// (3 s mono whose third page has a damaged header: it decodes no sample),
// "cut" ("long" cut at half), "firstdamaged" ("second" with one damaged
// byte in its first audio page), "rewindfails" (4 s mono at 22050 Hz that
// decodes fully, but its first audio page claims granule position 2^40, so it
// cannot seek back to its start), "chained" (4 s mono at 22050 Hz, then a
// link of 1 s stereo at 44100 Hz) and "chainedrate" (1 s mono at 44100 Hz,
// then a link of 1 s mono at 22050 Hz).
ArchiveWriter soundEntries();

// Selects OpenAL's backend for this process; call before the first OpenAL call.
void useOpenALDriver(const char* driver);

// An archive of the given entries in a private folder, open as fileSystem.
class SoundArchive {
public:
    explicit SoundArchive(const ArchiveWriter& entries);

    TemporaryFolder folder;
    std::unique_ptr<DesktopVorFileSystem> files;
};

} // namespace vorel::test
