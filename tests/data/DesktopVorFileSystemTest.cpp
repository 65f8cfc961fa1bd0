/*
 * Tests DesktopVorFileSystem on archives built by ArchiveWriter, some damaged with the
 * ArchivePatch helpers, inside a private temporary folder. The fixture writes data.vor and starts
 * the file system on it with a save folder called save. Its RecordingLog is the logger, so each
 * test can compare the exact lines logged. The tests cover reading zlib entries and raw handles,
 * missing lookups and their neutral results, records lying past the end of the file, damaged
 * indexes that stop the start, registration as fileSystem, the log file, and saving, loading and
 * rejecting save files.
 */
#include "data/DesktopVorFileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>
#include <zlib.h>

#include "core/DesktopLog.h"
#include "data/StateFile.h"
#include "tests/data/ArchivePatch.h"
#include "tests/data/DataTestSupport.h"
#include "tools/ArchiveWriter.h"

namespace vorel {
namespace {

using namespace std::string_literals;
using test::readBytes;
using test::writeBytes;

// A linear congruential generator, so the same seed always gives the same bytes and the tests are
// repeatable.
std::string pseudoRandomBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// Data whose zlib stream is exactly compressedSize bytes long.
std::pair<std::string, std::string> dataCompressingTo(std::size_t compressedSize) {
    // Tries data sizes from the target down through 63 smaller ones, since zlib makes
    // pseudo-random data slightly larger, until one compresses to exactly compressedSize.
    for (std::size_t size = compressedSize; size > compressedSize - 64; --size) {
        std::string data = pseudoRandomBytes(size, 7);
        std::string compressed = zlibCompress(data);
        if (compressed.size() == compressedSize)
            return {data, compressed};
    }
    // Records the failure but returns empty strings, so the test goes on and fails at its own
    // comparisons.
    ADD_FAILURE() << "no data compresses to " << compressedSize;
    return {};
}

class DesktopVorFileSystemTest : public testing::Test {
protected:
    // Writes the archive as data.vor and starts the file system on an explicit Location of archive
    // and save folder.
    std::unique_ptr<DesktopVorFileSystem> start(const std::string& archive) {
        writeBytes(folder.file("data.vor"), archive);
        return std::make_unique<DesktopVorFileSystem>(DesktopVorFileSystem::Location{archivePath(), saveFolder()});
    }
    std::unique_ptr<DesktopVorFileSystem> start(const ArchiveWriter& writer = ArchiveWriter()) {
        return start(writer.build());
    }
    std::string archivePath() const { return folder.file("data.vor"); }
    std::string saveFolder() const { return folder.file("save"); }
    std::string savePath(const std::string& file) const { return saveFolder() + "/" + file; }

    // The save folder exists before each start; tests that want it missing pass another path.
    void SetUp() override { std::filesystem::create_directory(saveFolder()); }

    test::TemporaryFolder folder;
    test::RecordingLog log;
};

TEST_F(DesktopVorFileSystemTest, EntriesComeBackCompleteAndBoundedToThemselves) {
    // A stream of exactly 2 × 16384 = 32768 bytes must still come back whole.
    auto [exact, exactCompressed] = dataCompressingTo(2 * 16384);
    std::string small = R"({"small": true})";
    std::string last = pseudoRandomBytes(40000, 3);
    ArchiveWriter writer;
    writer.add({"exact", exactCompressed, 1});
    writer.add({"small", zlibCompress(small), 2});
    // With duplicate names the first record wins for both getFile and getFileType (3, not 6).
    // Names that differ only in case are separate entries.
    writer.add({"dup", zlibCompress("first"), 3});
    writer.add({"Case", zlibCompress("upper"), 4});
    writer.add({"case", zlibCompress("lower"), 5});
    writer.add({"dup", zlibCompress("second"), 6});
    // Bytes that are not a zlib stream read back as an empty string.
    writer.add({"stored", "not a zlib stream", 7});
    // A stream split over two entries: reading the first stops at its end.
    std::string split = zlibCompress(last);
    // head holds the first 20000 bytes of a stream that continues in tail. Reading head decodes
    // only its own bytes: a prefix of last shorter than 20000, never bytes from tail.
    writer.add({"head", split.substr(0, 20000), 9});
    writer.add({"tail", split.substr(20000), 9});
    writer.add({"last", zlibCompress(last), 8});
    auto fs = start(writer);

    EXPECT_EQ(fs->getFile("exact", "json"), exact);
    EXPECT_EQ(fs->getFile("small", "rom"), small);
    EXPECT_EQ(fs->getFile("last", "anm"), last);
    EXPECT_EQ(fs->getFile("dup", "json"), "first");
    EXPECT_EQ(fs->getFileType("dup"), 3);
    EXPECT_EQ(fs->getFile("Case", "json"), "upper");
    EXPECT_EQ(fs->getFile("case", "json"), "lower");
    EXPECT_EQ(fs->getFile("stored", "json"), "");
    std::string head = fs->getFile("head", "json");
    EXPECT_LT(head.size(), 20000u);
    EXPECT_EQ(head, last.substr(0, head.size()));
    // getFileSize gives the stored, compressed size, whatever extension is asked for.
    EXPECT_EQ(fs->getFileSize("exact", "ttf"), 2 * 16384u);
    EXPECT_EQ(fs->getFileSize("exact", "png"), 2 * 16384u);
    EXPECT_EQ(fs->getFileType("last"), 8);
    // The single line is the data-directory line from start; neither the undecodable stored entry
    // nor the cut-short head logs anything.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(DesktopVorFileSystemTest, HandlesArePositionedAtTheEntry) {
    ArchiveWriter writer;
    writer.add({"a", "first entry", 0});
    writer.add({"b", "second", 0});
    auto fs = start(writer);

    // openFile gives a FILE* already placed at the entry's first byte. seekFile moves that handle
    // to another entry and returns its size, 11 for "first entry".
    FILE* handle = fs->openFile("b", "ogg");
    ASSERT_NE(handle, nullptr);
    char bytes[6];
    ASSERT_EQ(std::fread(bytes, 1, 6, handle), 6u);
    EXPECT_EQ(std::string(bytes, 6), "second");
    EXPECT_EQ(fs->seekFile(handle, "a", "png"), 11u);
    ASSERT_EQ(std::fread(bytes, 1, 5, handle), 5u);
    EXPECT_EQ(std::string(bytes, 5), "first");
    long position = std::ftell(handle);
    // A missing name returns 0xFFFFFFFF and leaves the handle's position unchanged.
    EXPECT_EQ(fs->seekFile(handle, "missing", "png"), 0xFFFFFFFFu);
    EXPECT_EQ(std::ftell(handle), position);
    std::fclose(handle);
}

TEST_F(DesktopVorFileSystemTest, EveryMissingLookupLogsOnceAndGivesItsNeutralValue) {
    ArchiveWriter writer;
    writer.add({"fonts/baramond", "font", 255});
    auto fs = start(writer);
    // Drops the data-directory line so that only lookup lines remain.
    log.lines.clear();

    // Lookups are exact and case-sensitive, and the extension is never appended, so
    // "fonts/baramond.ttf" misses as well. Each miss logs "Could not open" with the name asked
    // for, once per call, which is why "nothing" appears twice.
    EXPECT_EQ(fs->getFile("Fonts/baramond", "json"), "");
    EXPECT_EQ(fs->openFile("fonts/Baramond", "ttf"), nullptr);
    EXPECT_EQ(fs->getFileSize("fonts/baramond.ttf", "ttf"), 0u);
    EXPECT_EQ(fs->getFileType("nothing"), 10000);
    EXPECT_EQ(fs->getFile("nothing", "json"), "");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Could not open Fonts/baramond", "Could not open fonts/Baramond",
                                                   "Could not open fonts/baramond.ttf", "Could not open nothing",
                                                   "Could not open nothing"}));
}

// An entry whose archive the system no longer opens says why, and so does
// errno for openFile's caller; a missing entry leaves ENOENT there.
TEST_F(DesktopVorFileSystemTest, AnArchiveThatCannotBeOpenedIsLoggedWithTheReason) {
    ArchiveWriter writer;
    writer.add({"texts/en", "", 0});
    writer.add({"sounds/bell", "ogg", 0});
    auto fs = start(writer);
    log.lines.clear();
    // With the archive removed, entries from the index are still found but their bytes cannot be
    // read. Their lines carry the system's reason, while a name missing from the index logs the
    // plain line.
    std::filesystem::remove(archivePath());

    EXPECT_EQ(fs->getFile("texts/en", "json"), "");
    errno = 0;
    EXPECT_EQ(fs->openFile("sounds/bell", "ogg"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_EQ(fs->openFile("missing", "ogg"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Could not open texts/en (No such file or directory)",
                                                   "Could not open sounds/bell (No such file or directory)",
                                                   "Could not open missing"}));
}

TEST_F(DesktopVorFileSystemTest, RecordsWhoseBytesLiePastTheEndAreDroppedWithALogLine) {
    ArchiveWriter writer;
    writer.add({"first", "12345", 0});
    writer.add({"huge", "picture bytes", 0});
    writer.add({"wrapping", "wraps a 32-bit sum", 0});
    writer.add({"kept", "abc", 7});
    writer.add({"dup", "first dup", 1});
    writer.add({"dup", "second dup", 2});
    writer.add({"last", "to the end", 3});
    std::string archive = writer.build();
    // Only the size fields change: huge claims 0xFFFFFF00 bytes and wrapping 0xFFFFFFFF, so offset
    // plus size overflows 32 bits. last claims 11, one byte past its 10 bytes at the end of the
    // file.
    test::claimSize(archive, "huge", 0xFFFFFF00);
    test::claimSize(archive, "wrapping", 0xFFFFFFFF);
    test::claimSize(archive, "last", 11);
    auto fs = start(archive);

    // Each bad record logs one line at start, after the data-directory line, and is dropped. Its
    // neighbours, and the first of the duplicate names, are kept.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Data directory: " + saveFolder() + "\n",
                                                   "Archive entry huge lies past the end of the archive.",
                                                   "Archive entry wrapping lies past the end of the archive.",
                                                   "Archive entry last lies past the end of the archive."}));
    log.lines.clear();
    EXPECT_EQ(fs->getFileSize("huge", "png"), 0u);
    EXPECT_EQ(fs->openFile("wrapping", "bas"), nullptr);
    EXPECT_EQ(fs->getFileType("last"), 10000);
    // Dropped records then behave exactly like missing ones.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Could not open huge", "Could not open wrapping",
                                                   "Could not open last"}));
    EXPECT_EQ(fs->getFileSize("first", ""), 5u);
    EXPECT_EQ(fs->getFileSize("kept", ""), 3u);
    EXPECT_EQ(fs->getFileType("dup"), 1);

    // Ending exactly at the end of the file is inside it.
    writer.add({"empty at the end", "", 0});
    fs.reset();
    log.lines.clear();
    // The rebuilt archive is unpatched, so only the data-directory line is logged. The new empty
    // entry starts exactly at the end of the file with size 0 and is still found, with type 0.
    fs = start(writer);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(fs->getFileSize("last", ""), 10u);
    EXPECT_EQ(fs->getFileType("empty at the end"), 0);
}

TEST_F(DesktopVorFileSystemTest, ArchiveCutShortKeepsTheEntriesItHolds) {
    ArchiveWriter writer;
    writer.add({"whole", zlibCompress("complete entry"), 0});
    writer.add({"cut", zlibCompress(pseudoRandomBytes(50000, 5)), 0});
    writer.add({"index cut", "x", 0});
    // Cutting the last 20000 bytes leaves whole intact, while the ends of cut and index cut now
    // lie past the end of the file, so both read as absent.
    auto fs = start(writer.build().substr(0, writer.build().size() - 20000));
    EXPECT_EQ(fs->getFile("whole", ""), "complete entry");
    EXPECT_EQ(fs->getFile("cut", ""), "");
    EXPECT_EQ(fs->getFileSize("index cut", ""), 0u);
}

// An index that claims more bytes than the file has marks a damaged archive:
// the start fails as for a missing one, with no entry read.
TEST_F(DesktopVorFileSystemTest, IndexLongerThanTheFileIsADamagedArchive) {
    ArchiveWriter writer;
    writer.add({"whole", zlibCompress("complete entry"), 0});
    writer.add({"second", zlibCompress(pseudoRandomBytes(5000, 5)), 0});
    const std::string archive = writer.build();
    // The first four bytes give where the index ends. The damaged copies claim 0xFFFFFFFF, claim
    // one byte past the file, or lose the index's last byte.
    const std::uint32_t indexEnd = test::bigEndianAt(archive, 0, 4);
    auto withIndexEnd = [](std::string bytes, std::uint32_t end) {
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>(end >> (24 - 8 * i));
        return bytes;
    };
    const std::string damaged[] = {
        withIndexEnd(archive, 0xFFFFFFFFu),
        withIndexEnd(archive, static_cast<std::uint32_t>(archive.size()) + 1),
        archive.substr(0, indexEnd - 1),  // cut inside the index
    };
    for (const std::string& bytes : damaged) {
        auto fs = start(bytes);
        // Every damaged copy leaves fileSystem unregistered and opens no log stream. It logs the
        // same severe line as a missing archive, with no data-directory line.
        EXPECT_EQ(fileSystem, nullptr);
        EXPECT_EQ(fs->getLogStream(), nullptr);
        EXPECT_EQ(log.lines, (std::vector<std::string>{"Severe error! Could not open data.vor."}));
        log.lines.clear();
    }
    // An index that ends exactly at the end of the file is whole.
    ArchiveWriter onlyIndex;
    // An empty archive whose index end equals the file's own size starts and registers normally.
    auto fs = start(withIndexEnd(onlyIndex.build(), static_cast<std::uint32_t>(onlyIndex.build().size())));
    EXPECT_EQ(fileSystem, fs.get());
}

TEST_F(DesktopVorFileSystemTest, StartRegistersTruncatesTheLogAndLogsTheSaveFolder) {
    // start must empty a log file left by an earlier run. The file system stays registered as
    // fileSystem until it is destroyed.
    writeBytes(savePath("log.txt"), "last run\n");
    auto fs = start();
    EXPECT_EQ(fileSystem, fs.get());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Data directory: " + saveFolder() + "\n");
    ASSERT_NE(fs->getLogStream(), nullptr);
    EXPECT_TRUE(fs->getLogStream()->good());
    EXPECT_EQ(readBytes(savePath("log.txt")), "");
    fs.reset();
    EXPECT_EQ(fileSystem, nullptr);
}

TEST_F(DesktopVorFileSystemTest, TheLogFileStartsWithTheSaveFolderAndAnEmptyLine) {
    writeBytes(savePath("log.txt"), "last run\n");
    DesktopLog desktopLog;
    // The data-directory line already ends in a newline and DesktopLog adds one more, which gives
    // the empty second line in the file. logger is pointed back at the RecordingLog before
    // desktopLog goes out of scope.
    logger = &desktopLog;
    auto fs = start();
    fs->getFileSize("missing", "");
    fs.reset();
    logger = &log;
    EXPECT_EQ(readBytes(savePath("log.txt")), "Data directory: " + saveFolder() + "\n\nCould not open missing\n");
}

TEST_F(DesktopVorFileSystemTest, FindsTheArchiveBesideTheExecutableAndCreatesTheSaveFolder) {
    std::string archiveName = "vorel-test-" + std::to_string(getpid()) + ".vor";
    // The two-argument constructor looks for the archive beside the running executable, found
    // through /proc/self/exe. It builds the save folder under XDG_DATA_HOME, turning the backslash
    // in the name into a folder level, and creates it.
    std::filesystem::path besideExecutable = std::filesystem::read_symlink("/proc/self/exe").parent_path() / archiveName;
    ArchiveWriter writer;
    writer.add({"entry", zlibCompress("found"), 0});
    writeBytes(besideExecutable.string(), writer.build());
    const char* previous = std::getenv("XDG_DATA_HOME");
    std::string saved = previous ? previous : "";
    // XDG_DATA_HOME is redirected into the temporary folder and put back at the end, or unset if
    // it was unset.
    setenv("XDG_DATA_HOME", folder.path.c_str(), 1);

    auto fs = std::make_unique<DesktopVorFileSystem>(archiveName, "Quillmoor\\Morvanquilette1");
    std::string saveFolder = (folder.path / "Quillmoor" / "Morvanquilette1").string();
    EXPECT_EQ(fileSystem, fs.get());
    EXPECT_EQ(fs->getFile("entry", "json"), "found");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Data directory: " + saveFolder + "\n"}));
    fs->saveSettings();
    EXPECT_TRUE(std::filesystem::exists(saveFolder + "/settings.cfg"));
    EXPECT_TRUE(std::filesystem::exists(saveFolder + "/log.txt"));

    fs.reset();
    std::filesystem::remove(besideExecutable);
    if (previous)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(DesktopVorFileSystemTest, MissingArchiveLeavesTheFileSystemUnregistered) {
    // A missing archive leaves fileSystem null and no log stream; the only line is the severe
    // error.
    DesktopVorFileSystem fs(DesktopVorFileSystem::Location{folder.file("none.vor"), saveFolder()});
    EXPECT_EQ(fileSystem, nullptr);
    EXPECT_EQ(fs.getLogStream(), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Severe error! Could not open data.vor."}));
}

TEST_F(DesktopVorFileSystemTest, WithoutASaveFolderNothingIsWrittenAndWritesAreLogged) {
    writeBytes(archivePath(), ArchiveWriter().build());
    // With an empty save folder no log file opens and settings are stamped only in memory. Writing
    // them logs the path /settings.cfg, and loadState gives an empty State without a log line.
    DesktopVorFileSystem fs(DesktopVorFileSystem::Location{archivePath(), ""});
    EXPECT_EQ(fileSystem, &fs);
    EXPECT_EQ(fs.getLogStream(), nullptr);
    log.lines.clear();
    fs.saveSettings();
    EXPECT_TRUE(fs.getSettings().longs.contains("savegame_seconds"));
    EXPECT_EQ(fs.loadState("settings"), State());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Could not write /settings.cfg"}));
}

TEST_F(DesktopVorFileSystemTest, ASaveFolderThatCouldNotBeMadeIsNamedByWhatFails) {
    writeBytes(archivePath(), ArchiveWriter().build());
    const std::string missing = folder.file("missing");
    // The save folder does not exist and is never created: getLogPath is empty and each write logs
    // the full path it tried.
    DesktopVorFileSystem fs(DesktopVorFileSystem::Location{archivePath(), missing});
    EXPECT_EQ(fileSystem, &fs);
    EXPECT_EQ(fs.getLogPath(), "");
    log.lines.clear();
    fs.saveSettings();
    State state;
    fs.saveState("slot", state);
    EXPECT_EQ(fs.loadState("slot"), State());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Could not write " + missing + "/settings.cfg",
                                                   "Could not write " + missing + "/slot.sav"}));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(DesktopVorFileSystemTest, SavesAndSettingsRoundTripAndStampTheState) {
    auto fs = start();
    EXPECT_EQ(fs->getSettings(), State());
    fs->getSettings().setBool("windowed", true);
    // Saving stamps savegame_seconds with the current time, no earlier than before. saveState
    // stamps the caller's State as well, so the loaded state equals game, and even an empty state
    // gains that one long.
    std::int32_t before = static_cast<std::int32_t>(std::time(nullptr));
    fs->saveSettings();
    EXPECT_GE(fs->getSettings().longs.at("savegame_seconds"), before);

    State game;
    game.setString("room", "hall");
    fs->saveState("slot 1", game);
    EXPECT_GE(game.longs.at("savegame_seconds"), before);
    EXPECT_EQ(fs->loadState("slot 1"), game);

    State empty;
    fs->saveState("empty", empty);
    EXPECT_EQ(fs->loadState("empty").longs.size(), 1u);
    EXPECT_EQ(fs->loadState("empty"), empty);

    State settings = fs->getSettings();
    fs.reset();
    fs = start();
    EXPECT_EQ(fs->getSettings(), settings);
    EXPECT_TRUE(std::filesystem::exists(savePath("settings.cfg")));
    EXPECT_TRUE(std::filesystem::exists(savePath("slot 1.sav")));
    // The write goes through a .tmp file that does not remain after a successful save.
    EXPECT_FALSE(std::filesystem::exists(savePath("slot 1.sav.tmp")));
}

TEST_F(DesktopVorFileSystemTest, UnreadableSavesLoadEmptyWithoutALogLine) {
    auto fs = start();
    State game;
    game.setInt("i", 1);
    std::string written = *encodeStateFile(game);
    // finished is the state's JSON compressed and then byte-reversed, and loadState is expected to
    // read it back as game.
    std::string finished = zlibCompress(formatStateJson(game));
    std::reverse(finished.begin(), finished.end());
    writeBytes(savePath("empty.sav"), "");
    writeBytes(savePath("garbage.sav"), "these are other bytes");
    writeBytes(savePath("cut.sav"), written.substr(0, written.size() - 3));
    writeBytes(savePath("finished.sav"), finished);
    log.lines.clear();

    // A missing save, an empty one, foreign bytes and a save cut 3 bytes short all load as an
    // empty State, and none of them logs.
    for (const char* name : {"missing", "empty", "garbage", "cut"})
        EXPECT_EQ(fs->loadState(name), State()) << name;
    EXPECT_EQ(fs->loadState("finished"), game);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DesktopVorFileSystemTest, AFailedSaveKeepsThePreviousOneAndIsLogged) {
    auto fs = start();
    State game;
    game.setInt("version", 1);
    fs->saveState("slot", game);
    State saved = game;
    game.setInt("version", 2);
    // A directory at the .tmp path makes the next write fail. The old slot.sav stays readable and
    // one line names it, and once the directory is removed the following save succeeds.
    std::filesystem::create_directory(savePath("slot.sav.tmp"));
    log.lines.clear();

    fs->saveState("slot", game);
    EXPECT_EQ(fs->loadState("slot"), saved);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Could not write " + savePath("slot.sav")}));

    std::filesystem::remove(savePath("slot.sav.tmp"));
    fs->saveState("slot", game);
    EXPECT_EQ(fs->loadState("slot"), game);
}

TEST_F(DesktopVorFileSystemTest, SaveNamesThatAreNoPlainFileNamesWriteAndReadNothing) {
    auto fs = start();
    // outside.sav sits one level above the save folder, where "../outside" would resolve.
    writeBytes(folder.file("outside.sav"), *encodeStateFile(State(R"({"ints": {"outside": 1}})")));
    // A NUL byte would cut the path: "settings.cfg\0" would overwrite the settings in place.
    for (const std::string& name : {""s, "."s, ".."s, "../outside"s, "a/b"s, "a\\b"s, "settings.cfg\0"s}) {
        log.lines.clear();
        State game;
        game.setInt("i", 1);
        fs->saveState(name, game);
        EXPECT_EQ(fs->loadState(name), State()) << name;
        // Each bad name is refused by both saveState and loadState, so the same line is logged
        // twice.
        EXPECT_EQ(log.lines, (std::vector<std::string>(2, "Invalid save name: " + name)));
    }
    // Only log.txt is in the save folder, and the temporary folder holds just data.vor, save and
    // outside.sav, so no refused name wrote anything.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saveFolder()), {}), 1); // log.txt
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 3);
}

} // namespace
} // namespace vorel
