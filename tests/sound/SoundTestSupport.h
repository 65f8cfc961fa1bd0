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
// An Ogg Vorbis file of the samples.
std::string encodeVorbis(const std::vector<std::int16_t>& samples, int rate, int channels);

// The entries most tests use: "tone" (0.3 s mono, shorter than one stream
// buffer), "second" (1 s mono at 44100 Hz), "long" (3 s stereo), "empty" (no samples), "junk" (not Ogg
// Vorbis), "broken" (noise with a damaged page in the middle), "fifth" (2 s
// mono at 660 Hz, the others are at 440 Hz), "theme" (8 s of stereo music
// at 44100 Hz with one damaged byte that leaves a gap 4.55 s in) and "badseek"
// (3 s mono whose third page has a damaged header: it decodes a fragment, and
// its rewind to its start fails).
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
