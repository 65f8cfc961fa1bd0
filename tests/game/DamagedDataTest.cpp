// The game executable over archives with one damaged entry, each a file or a
// claimed size that once made the game abort or grow without bound. The
// "damaged" scenario shows a picture, plays the theme and the intro video,
// then a sound; every case must end in the engine's failure path with the
// game running on to its end, within 3.5 GB of address space, and nothing
// from the picture loaders on stderr.

#include "tests/data/ArchivePatch.h"
#include "tests/data/DataTestSupport.h"
#include "tests/game/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct DamagedEntry {
    const char* name;
    const char* entry;
    // The entry's bytes are this file's below tests/; empty: they stay.
    const char* file;
    // The index record claims this size; 0: the size of the bytes.
    std::uint32_t claimedSize;
    // Lines the log must hold.
    std::vector<std::string> logged;
    // The game plays to its end; else its start fails (exit status 1).
    bool runsToTheEnd;
    // This bit of the stored entry is flipped, counted from its first byte;
    // -1: none.
    long flippedBit = -1;
    // The stored entry keeps only its first half.
    bool cutAtHalf = false;
};

void PrintTo(const DamagedEntry& c, std::ostream* out)
{
    *out << c.name;
}

// The scenario's archive with the case's entry damaged.
std::string damagedArchive(const DamagedEntry& c)
{
    std::vector<vorel::ArchiveEntry> entries =
        vorel::test::readArchive(vorel::test::readBytes(std::string(GAME_ARCHIVES) + "/damaged.vor"));
    vorel::ArchiveWriter writer;
    for (vorel::ArchiveEntry& entry : entries) {
        if (entry.name == c.entry && *c.file)
            entry.data = vorel::test::readBytes(std::string(TESTS_FOLDER) + "/" + c.file);
        if (entry.name == c.entry && c.flippedBit >= 0)
            entry.data.at(std::size_t(c.flippedBit / 8)) ^= char(1 << (c.flippedBit % 8));
        if (entry.name == c.entry && c.cutAtHalf)
            entry.data.resize(entry.data.size() / 2);
        writer.add(std::move(entry));
    }
    std::string archive = writer.build();
    if (c.claimedSize)
        vorel::test::claimSize(archive, c.entry, c.claimedSize);
    return archive;
}

class DamagedData : public testing::TestWithParam<DamagedEntry> {};

TEST_P(DamagedData, EndsInTheFailurePathAndTheGameGoesOn)
{
    const DamagedEntry& c = GetParam();
    GameProcess game("");
    vorel::test::writeBytes((game.folder.path / "game" / "data.vor").string(), damagedArchive(c));
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves terabytes of address space: bound the memory in
    // use instead.
    const char* options = std::getenv("ASAN_OPTIONS");
    game.setEnvironment("ASAN_OPTIONS", std::string(options ? options : "") + ":hard_rss_limit_mb=3584");
#else
    game.setAddressSpaceLimit(3584ull << 20);
#endif
    game.captureErrors();
    game.start();
    ASSERT_EQ(game.wait(120), c.runsToTheEnd ? 0 : 1) << game.log();
    // Picture libraries report through the log, never on stderr.
    EXPECT_EQ(game.errors().find("libpng"), std::string::npos) << game.errors();

    const std::string log = game.log();
    for (const std::string& line : c.logged)
        EXPECT_NE(log.find(line + "\n"), std::string::npos) << line << " missing from\n" << log;
    EXPECT_EQ(log.find("sound finished\n") != std::string::npos, c.runsToTheEnd) << log;
}

const char* const dropped = " lies past the end of the archive.";
const char* const bellDamaged = "Error decoding Ogg/Vorbis file sounds/bell.ogg: Damaged or cut data.";

INSTANTIATE_TEST_SUITE_P(
    BadInputs, DamagedData,
    testing::Values(
        DamagedEntry{"Undamaged", "", "", 0, {"main ran", "intro done"}, true},
        DamagedEntry{"VideoWithOneBitFlipped", "videos/intro", "game/bad-inputs/intro-one-bit-flipped.ogv", 0, {"intro done"}, true},
        DamagedEntry{"VideoThatLosesSync", "videos/intro", "game/bad-inputs/theora-lost-sync-minimal.ogv", 0, {"intro done"}, true},
        DamagedEntry{"VideoOfAHugePicture", "videos/intro", "game/bad-inputs/intro-16384x16384.ogv", 0,
                     {"Video videos/intro cannot be played: the Theora picture 16384x16384 is larger than 8192x8192",
                      "Video videos/intro cannot be played.", "intro done"},
                     true},
        DamagedEntry{"MusicWithOneByteDamaged", "music/theme", "sound/data/theme-one-byte-damaged.ogg", 0,
                     {"intro done"}, true},
        DamagedEntry{"InterlacedPicture", "rooms/garden/background", "game/bad-inputs/picture-interlaced.png", 0,
                     {"main ran"}, true},
        DamagedEntry{"PictureLargerThanTheDeviceHolds", "rooms/garden/background",
                     "game/bad-inputs/picture-11000x11000.png", 0,
                     {"Could not load texture rooms/garden/background (the device gives no texture of 11000x11000)"},
                     true},
        DamagedEntry{"MusicThatDecodesNothing", "music/theme", "sound/data/loop-seek-fails.ogg", 0,
                     {"Error decoding Ogg/Vorbis file music/theme.ogg: Damaged or cut data.", "intro done"}, true},
        DamagedEntry{"MusicWhoseRewindFails", "music/theme", "sound/data/loop-rewind-fails.ogg", 0,
                     {"Error decoding Ogg/Vorbis file music/theme.ogg: Unknown Ogg error.", "intro done"}, true},
        DamagedEntry{"MusicOfTwoFormats", "music/theme", "sound/data/chained-mono-then-stereo.ogg", 0,
                     {"Error decoding Ogg/Vorbis file music/theme.ogg: Link 2 has 2 channels at 44100 Hz, not 1 at "
                      "22050 Hz; the sound ends before it.",
                      "intro done"},
                     true},
        // The sample's bell: 3356 bytes of header pages, then two audio
        // pages; each damage leaves a one-shot that plays part of itself or
        // nothing.
        DamagedEntry{"SoundCutAtHalf", "sounds/bell", "", 0, {bellDamaged}, true, -1, true},
        DamagedEntry{"SoundWithItsFirstAudioPageDamaged", "sounds/bell", "", 0, {bellDamaged}, true, 8 * 3456},
        DamagedEntry{"SoundWithItsLastPageDamaged", "sounds/bell", "", 0, {bellDamaged}, true, 8 * 8000 + 5},
        DamagedEntry{"PictureClaimingFourGigabytes", "rooms/garden/background", "", 0xFFFFFF00,
                     {std::string("Archive entry rooms/garden/background") + dropped,
                      "Could not open rooms/garden/background"},
                     true},
        DamagedEntry{"ByteCodeClaimingFourGigabytes", "scripts/main", "", 0xFFFFFF00,
                     {std::string("Archive entry scripts/main") + dropped,
                      "Script scripts/main does not exist in virtual filesystem.\n"},
                     false},
        // The entry's zlib checksum catches the damage before the script
        // engine's loader sees any of it.
        DamagedEntry{"ByteCodeWithOneBitFlipped", "scripts/main", "", 0,
                     {"Unexpected end of file", "Please correct the errors in the script and try again."}, false,
                     8 * 700 + 3}),
    [](const testing::TestParamInfo<DamagedEntry>& info) { return info.param.name; });

} // namespace
