/*
 * Tests the archive builder and the vorpack and vorelc command-line tools against a source folder
 * that SetUp fills with one file of each kind from the files map. In-process tests call
 * ArchiveBuilder::pack and inspect the writer's entries or the thrown ArchiveError; tool tests run
 * the binaries through the shell with stderr captured in a file, then check exit codes, the
 * captured lines and the written archive as DesktopVorFileSystem reads it back. Entries are named
 * by their path without the extension.
 */
#include "tools/ArchiveBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webp/encode.h>

#include "data/DesktopVorFileSystem.h"
#include "tests/data/DataTestSupport.h"

namespace vorel {
namespace {

std::string webp(bool alpha) {
    // Sixteen pixels of four bytes, all 200; every eighth byte from index 3 becomes 10, which in
    // the RGBA layout is the alpha of every other pixel, so the alpha picture is translucent.
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    for (std::size_t i = 3; i < pixels.size(); i += 8)
        pixels[i] = 10;
    std::uint8_t* output = nullptr;
    // The strides are bytes per row: 4 pixels of 4 bytes, or of 3 for RGB, which reads only the
    // first 48 bytes of the buffer.
    std::size_t size = alpha ? WebPEncodeLosslessRGBA(pixels.data(), 4, 4, 16, &output)
                             : WebPEncodeLosslessRGB(pixels.data(), 4, 4, 12, &output);
    std::string bytes(reinterpret_cast<char*>(output), size);
    // The encoder's buffer is copied into the string before WebPFree releases it.
    WebPFree(output);
    return bytes;
}

class ArchiveBuilderTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(source() / "fonts");
        std::filesystem::create_directories(source() / "rooms" / "hall");
        std::filesystem::create_directories(folder.path / "save");
        // files is a member initialised before SetUp runs, so each test starts with the same tree
        // in the fixture's temporary folder.
        for (const auto& [name, bytes] : files)
            put(name, bytes);
    }
    std::filesystem::path source() const { return folder.path / "source"; }
    void put(const std::string& name, const std::string& bytes) const {
        test::writeBytes((source() / name).string(), bytes);
    }
    std::string readEntry(DesktopVorFileSystem& fs, const std::string& name) const {
        // Stored entries are read through a FILE handle for exactly the size the file system
        // reports.
        FILE* handle = fs.openFile(name, "");
        std::string bytes(fs.getFileSize(name, ""), '\0');
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), handle), bytes.size());
        std::fclose(handle);
        return bytes;
    }
    void expectPackError(const std::string& fragment) const {
        try {
            // Packing successfully is itself a failure here; otherwise the message must contain
            // fragment.
            ArchiveBuilder().pack(source());
            ADD_FAILURE() << "packed although " << fragment;
        } catch (const ArchiveError& error) {
            EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
        }
    }

    // Runs command (vorpack by default) with arguments; its exit code.
    int run(const std::string& arguments, const std::string& command = VORPACK) const {
        // stderr goes to the err file, overwritten by each run, which errors() reads back.
        std::string line = command + " " + arguments + " 2>" + (folder.path / "err").string();
        // std::system returns a wait status; WEXITSTATUS extracts the exit code from it.
        return WEXITSTATUS(std::system(line.c_str()));
    }
    // The lines the last run wrote to stderr.
    std::vector<std::string> errors() const {
        std::istringstream text(test::readBytes((folder.path / "err").string()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    test::TemporaryFolder folder;
    test::RecordingLog log;
    const std::map<std::string, std::string> files = {
        {"texts.json", R"({"JULI": {"de": "Juli"}})"},
        {"rooms/hall.rom", R"({"staticSprites": [], "areas": []})"},
        {"rooms/hall/door.anm", R"({"loop": true, "frames": []})"},
        {"rooms/hall/floor.png", "\x89PNG\r\n\x1a\n and the rest of the picture"},
        {"rooms/hall/opaque.webp", webp(false)},
        {"rooms/hall/alpha.webp", webp(true)},
        {"fonts/baramond.ttf", std::string("\0\1\0\0font", 8)},
        {"music.ogg", "OggS music"},
        {"intro.ogv", "OggS video"},
    };
};

TEST_F(ArchiveBuilderTest, TheFileSystemReadsBackEveryEntry) {
    ArchiveBuilder().pack(source()).write(folder.path / "data.vor");
    DesktopVorFileSystem fs(
        DesktopVorFileSystem::Location{(folder.path / "data.vor").string(), (folder.path / "save").string()});
    // Clearing after opening means the final check covers only what the reads log.
    log.lines.clear();

    const std::pair<const char*, const char*> documents[] = {
        {"texts", "texts.json"}, {"rooms/hall", "rooms/hall.rom"}, {"rooms/hall/door", "rooms/hall/door.anm"}};
    for (const auto& [name, file] : documents) {
        // Documents come back whole through getFile under their name without extension, typed
        // otherType.
        EXPECT_EQ(fs.getFile(name, ""), files.at(file)) << name;
        EXPECT_EQ(fs.getFileType(name), ArchiveBuilder::otherType);
    }
    const std::pair<const char*, const char*> stored[] = {
        {"rooms/hall/floor", "rooms/hall/floor.png"}, {"rooms/hall/opaque", "rooms/hall/opaque.webp"},
        {"rooms/hall/alpha", "rooms/hall/alpha.webp"}, {"fonts/baramond", "fonts/baramond.ttf"},
        {"music", "music.ogg"},                      {"intro", "intro.ogv"},
    };
    for (const auto& [name, file] : stored)
        EXPECT_EQ(readEntry(fs, name), files.at(file)) << name;
    // Pictures get a type per format: PNG 0, opaque WebP 2, WebP with alpha 3; the font is
    // otherType like the documents.
    EXPECT_EQ(fs.getFileType("rooms/hall/floor"), 0);
    EXPECT_EQ(fs.getFileType("rooms/hall/opaque"), 2);
    EXPECT_EQ(fs.getFileType("rooms/hall/alpha"), 3);
    EXPECT_EQ(fs.getFileType("fonts/baramond"), ArchiveBuilder::otherType);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ArchiveBuilderTest, PackersCanBeAddedPerExtension) {
    put("scripts.as", "void main() {}");
    put("common.as", "// included");
    ArchiveBuilder builder;
    builder.setPacker(".as", [](const std::filesystem::path& file) -> std::optional<PackedFile> {
        // Returning nullopt leaves the file out, so common.as adds no entry and only scripts.as
        // does, one more than the fixture's files.
        if (file.stem() == "common")
            return std::nullopt;
        return PackedFile{"code:" + readSourceFile(file), 7};
    });
    ArchiveWriter writer = builder.pack(source());
    const auto& entries = writer.entries();
    auto script = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.name == "scripts"; });
    ASSERT_NE(script, entries.end());
    EXPECT_EQ(script->data, "code:void main() {}");
    EXPECT_EQ(script->type, 7);
    EXPECT_EQ(entries.size(), files.size() + 1);
}

TEST_F(ArchiveBuilderTest, FaultsNameTheFile) {
    struct Case {
        const char* file;
        std::string bytes;
        std::string fragment;
    };
    const Case cases[] = {
        {"rooms/bad.rom", "{\n\"a\": }", "rooms/bad.rom:2:7: error: Invalid value."},
        {"picture.png", "GIF89a", "picture.png: error: not a PNG picture"},
        {"picture.webp", "RIFF", "picture.webp: error: not a WebP picture"},
        {"texts.rom", "{}", "texts.rom: error: entry name \"texts\" is taken by"},
    };
    for (const Case& c : cases) {
        // Each case is put, packed and removed, so a pack fails only on its own case's file;
        // texts.rom and texts.json both map to the entry texts, and the clash names the file.
        put(c.file, c.bytes);
        expectPackError(c.fragment);
        std::filesystem::remove(source() / c.file);
    }
}

TEST_F(ArchiveBuilderTest, VorpackExitsNonZeroOnFailure) {
    std::string out = (folder.path / "out.vor").string();
    EXPECT_EQ(run(source().string() + " " + out), 0);
    EXPECT_TRUE(std::filesystem::exists(out));

    // Exit codes: 0 on success, 2 on a usage error such as missing arguments, 1 when packing or
    // writing fails.
    EXPECT_EQ(run(""), 2);
    EXPECT_NE(test::readBytes((folder.path / "err").string()).find("usage: vorpack SOURCE_DIR OUT.vor"),
              std::string::npos);

    // A missing output folder fails at writing, and the error names the archive path with the
    // system's reason.
    EXPECT_EQ(run(source().string() + " " + (folder.path / "none" / "out.vor").string()), 1);
    EXPECT_EQ(errors(), std::vector<std::string>{(folder.path / "none" / "out.vor").string() +
                                                 ": error: cannot write the archive: No such file or directory"});

    // An empty .png fails the pack, and no partial archive is left behind.
    put("broken.png", "");
    EXPECT_EQ(run(source().string() + " " + (folder.path / "bad.vor").string()), 1);
    EXPECT_EQ(errors(), std::vector<std::string>{(source() / "broken.png").string() + ": error: not a PNG picture"});
    EXPECT_FALSE(std::filesystem::exists(folder.path / "bad.vor"));
}

TEST_F(ArchiveBuilderTest, VorpackSkipsHiddenFilesAndWarnsOfStrayOnes) {
    // notes.txt has no entry kind and draws the only warning; the hidden .git folder and swap file
    // are skipped silently, and the exit code 0 shows that pack.png, not a PNG, was never read.
    put("notes.txt", "to do");
    std::filesystem::create_directories(source() / ".git" / "objects");
    put(".git/config", "[core]");
    put(".git/objects/pack.png", "not a picture");
    put("rooms/.hall.rom.swp", "");
    std::string out = (folder.path / "out.vor").string();
    ASSERT_EQ(run(source().string() + " " + out), 0);
    EXPECT_EQ(errors(), std::vector<std::string>{(source() / "notes.txt").string() +
                                                 ": warning: no entry kind for the extension \".txt\"; "
                                                 "the file is not packed"});

    DesktopVorFileSystem fs(DesktopVorFileSystem::Location{out, (folder.path / "save").string()});
    for (const auto& [file, bytes] : files)
        EXPECT_GT(fs.getFileSize(std::filesystem::path(file).replace_extension().generic_string(), ""), 0u) << file;
    EXPECT_EQ(fs.getFileSize("notes", ""), 0u);
}

// Only files are read: a named pipe would block for ever and a link to
// /dev/zero would be read until memory runs out. Each is skipped with one
// warning and the rest is packed.
TEST_F(ArchiveBuilderTest, VorpackSkipsWhatIsNeitherAFileNorAFolder) {
    // A FIFO and a link to /dev/zero, both with the .ogg extension the fixture's music uses.
    ASSERT_EQ(mkfifo((source() / "pipe.ogg").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", source() / "rooms" / "zero.ogg");
    // Were either read, the run would hang or fill the memory: it is bounded
    // to a minute and a gigabyte.
#if defined(__SANITIZE_ADDRESS__)
    const std::string bounded = "ASAN_OPTIONS=$ASAN_OPTIONS:hard_rss_limit_mb=1024 timeout -s KILL 60 ";
#else
    // ulimit -v caps virtual memory at 1048576 KiB, one gigabyte, and timeout sends SIGKILL after
    // 60 seconds, so reading either would end the run with a nonzero status instead of hanging.
    const std::string bounded = "ulimit -v 1048576; timeout -s KILL 60 ";
#endif
    const std::string out = (folder.path / "out.vor").string();
    ASSERT_EQ(run(source().string() + " " + out, bounded + VORPACK), 0);
    std::vector<std::string> lines = errors();
    // Sorted, so the check does not depend on the order in which the two warnings are written.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         (source() / "pipe.ogg").string() + ": warning: neither a file nor a folder; it is not packed",
                         (source() / "rooms" / "zero.ogg").string() +
                             ": warning: neither a file nor a folder; it is not packed"}));
    DesktopVorFileSystem fs(DesktopVorFileSystem::Location{out, (folder.path / "save").string()});
    for (const auto& [file, bytes] : files)
        EXPECT_GT(fs.getFileSize(std::filesystem::path(file).replace_extension().generic_string(), ""), 0u) << file;
    EXPECT_EQ(fs.getFileSize("pipe", ""), 0u);
    EXPECT_EQ(fs.getFileSize("rooms/zero", ""), 0u);

    // Nor is one read as a script's include.
    std::filesystem::create_directories(source() / "scripts");
    put("scripts/main.as", "#include \"../pipe.ogg\"\nvoid main() {}\n");
    EXPECT_EQ(run(source().string() + " " + out, bounded + VORPACK), 1);
    EXPECT_THAT(errors(), testing::Contains((source() / "scripts/main.as").string() +
                                           ":1:0: error: Could not open script file 'pipe.ogg'"));
}

// A folder that cannot be read fails the pack: the game would lack its files.
TEST_F(ArchiveBuilderTest, VorpackFailsOnAFolderItCannotRead) {
    put("rooms/hall/locked.png", "\x89PNG\r\n\x1a\n");
    // Removing every permission makes the hall folder unreadable while its files stay in place.
    std::filesystem::permissions(source() / "rooms" / "hall", std::filesystem::perms::none);
    // Root reads any folder unless it gives up the capabilities that let it.
    const std::string asUser =
        geteuid() == 0 ? std::string("setpriv --bounding-set=-dac_override,-dac_read_search ") : std::string();
    const int status = run(source().string() + " " + (folder.path / "bad.vor").string(), asUser + VORPACK);
    // Permissions are restored before any check so the temporary folder can still be removed.
    std::filesystem::permissions(source() / "rooms" / "hall", std::filesystem::perms::owner_all);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors(), std::vector<std::string>{(source() / "rooms" / "hall").string() +
                                                 ": error: cannot read the folder: Permission denied"});
    EXPECT_FALSE(std::filesystem::exists(folder.path / "bad.vor"));
}

// A link that leads nowhere, or round in a loop, fails the pack naming it:
// the game would lack the file.
TEST_F(ArchiveBuilderTest, VorpackFailsOnALinkItCannotFollow) {
    struct Case {
        const char* name;
        const char* target;
        const char* error;
    };
    // A dangling link fails on opening; a link to itself fails on finding what it is, with the
    // system's ELOOP message.
    for (const Case& c : {Case{"rooms/gone.png", "nowhere.png", "cannot open the file: No such file or directory"},
                          Case{"rooms/loop.png", "loop.png", "cannot read what it is: Too many levels of symbolic links"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_symlink(c.target, source() / c.name);
        const std::string out = (folder.path / "out.vor").string();
        EXPECT_EQ(run(source().string() + " " + out), 1);
        EXPECT_EQ(errors(), std::vector<std::string>{(source() / c.name).string() + ": error: " + c.error});
        EXPECT_FALSE(std::filesystem::exists(out));
        // Each link is removed so the next case fails only on its own.
        std::filesystem::remove(source() / c.name);
    }
}

// A game folder made of links: a linked file is named after its path in the
// folder, not its target; a linked folder is packed like a folder, scripts
// included. Each folder is packed once, under its own name: a link to the
// folder beside it, or back to a folder above it, is skipped with a warning.
TEST_F(ArchiveBuilderTest, VorpackNamesLinksAfterTheirPathsAndSkipsLinkCycles) {
    const std::filesystem::path elsewhere = folder.path / "elsewhere";
    std::filesystem::create_directories(elsewhere / "deep");
    std::filesystem::create_directories(elsewhere / "assets" / "scripts");
    const std::string picture = "\x89PNG\r\n\x1a\n the linked picture";
    test::writeBytes((elsewhere / "deep" / "target.png").string(), picture);
    test::writeBytes((elsewhere / "assets" / "door.anm").string(), R"({"loop": false, "frames": []})");
    test::writeBytes((elsewhere / "assets" / "scripts" / "start.as").string(), "void main() {}\n");
    std::filesystem::create_directories(source() / "pics");
    // The relative target resolves from source/pics: two levels up is the temporary folder, then
    // elsewhere/deep.
    std::filesystem::create_symlink("../../elsewhere/deep/target.png", source() / "pics" / "linked.png");
    std::filesystem::create_directory_symlink(elsewhere / "assets", source() / "shared");
    // rooms/hall/up leads to rooms, which contains it; art leads to pics, which is packed under
    // its own name.
    std::filesystem::create_directory_symlink("..", source() / "rooms" / "hall" / "up");
    std::filesystem::create_directory_symlink("pics", source() / "art");

    const std::string out = (folder.path / "out.vor").string();
    ASSERT_EQ(run(source().string() + " " + out), 0);
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            (source() / "art").string() + ": warning: the link leads to a folder packed as " +
                                (source() / "pics").string() + "; it is not followed",
                            (source() / "rooms" / "hall" / "up").string() +
                                ": warning: the link leads to a folder that contains it; it is not followed"}));
    DesktopVorFileSystem fs(DesktopVorFileSystem::Location{out, (folder.path / "save").string()});
    ASSERT_EQ(fs.getFileSize("pics/linked", ""), picture.size());
    EXPECT_EQ(readEntry(fs, "pics/linked"), picture);
    // The linked picture is found under its link's path only: not under the art link, nor under
    // its target's path.
    EXPECT_EQ(fs.getFileSize("art/linked", ""), 0u);
    EXPECT_EQ(fs.getFileType("pics/linked"), ArchiveBuilder::pngType);
    EXPECT_EQ(fs.getFile("shared/door", ""), R"({"loop": false, "frames": []})");
    EXPECT_GT(fs.getFileSize("shared/scripts/start", ""), 0u);
    EXPECT_EQ(fs.getFileSize("../elsewhere/deep/target", ""), 0u);
    // The up link is not followed, so no path through it exists, while the door under the real
    // path does.
    EXPECT_EQ(fs.getFileSize("rooms/hall/up/hall/door", ""), 0u);
    EXPECT_EQ(fs.getFile("rooms/hall/door", ""), files.at("rooms/hall/door.anm"));
}

// A game folder with links into the kernel's pseudo file systems and a web
// of links: vorpack skips /proc and /sys (whose links lead back to / and all
// over the system, and whose files may never end) with a warning, as it
// skips devices, and enters every folder once, however many links lead to
// it. Before, it wandered through /proc and /sys for more than a minute.
TEST_F(ArchiveBuilderTest, VorpackNeverWandersOrBlocks) {
    std::filesystem::create_directory_symlink("/proc", source() / "procdir");
    std::filesystem::create_directory_symlink("/sys", source() / "sysdir");
    // Reading /proc/kmsg can block, so the file must be skipped with a warning rather than read.
    std::filesystem::create_symlink("/proc/kmsg", source() / "kmsg.json");
    // Two links from each level to the next: 2^24 paths to the last level.
    const int levels = 24;
    for (int level = 0; level < levels; ++level) {
        const std::filesystem::path web = source() / "web" / std::to_string(level);
        std::filesystem::create_directories(web);
        put("web/" + std::to_string(level) + "/door.anm", R"({"loop": true, "frames": []})");
        // Each level holds a door and links a and b to the next level's real folder, so following
        // links would reach level 24 along 2^24 paths.
        for (const char* link : {"a", "b"})
            std::filesystem::create_directory_symlink("../" + std::to_string(level + 1), web / link);
    }
    // The last level exists only as the target of level 23's links.
    std::filesystem::create_directories(source() / "web" / std::to_string(levels));

    const std::string out = (folder.path / "out.vor").string();
    // The literal prefix joins VORPACK at compile time, so VORPACK is a string literal; the 60
    // seconds bound a wandering walk.
    ASSERT_EQ(run(source().string() + " " + out, "timeout -s KILL 60 " VORPACK), 0);
    std::vector<std::string> lines = errors();
    // stable_partition puts the lines without /web/ first, in their written order, and leaves the
    // link warnings at the end.
    const auto web = std::stable_partition(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("/web/") == std::string::npos;
    });
    EXPECT_EQ(std::vector<std::string>(lines.begin(), web),
              (std::vector<std::string>{
                  (source() / "kmsg.json").string() +
                      ": warning: on the kernel's proc file system, which holds no game data; it is not packed",
                  (source() / "procdir").string() +
                      ": warning: on the kernel's proc file system, which holds no game data; it is not packed",
                  (source() / "sysdir").string() +
                      ": warning: on the kernel's sysfs file system, which holds no game data; it is not packed"}));
    // Every level folder is packed directly under web, so each of the 24 levels' two links warns
    // once: 48 lines.
    EXPECT_EQ(lines.end() - web, 2 * levels);
    EXPECT_THAT(std::vector<std::string>(web, lines.end()),
                testing::Each(testing::HasSubstr(": warning: the link leads to a folder packed as ")));
    DesktopVorFileSystem fs(DesktopVorFileSystem::Location{out, (folder.path / "save").string()});
    EXPECT_GT(fs.getFileSize("web/23/door", ""), 0u);
    // Level 23's door exists under its own path; nothing is packed through a link.
    EXPECT_EQ(fs.getFileSize("web/0/a/door", ""), 0u);

    // A named pipe put in a listed sound's place is not waited on: the pack
    // fails naming it. Were it opened blocking, writing to it would free it.
    ArchiveBuilder builder;
    // The .swap packer replaces music.ogg with a FIFO from inside the pack; returning nullopt
    // keeps a.swap itself out.
    builder.setPacker(".swap", [&](const std::filesystem::path&) -> std::optional<PackedFile> {
        std::filesystem::remove(source() / "music.ogg");
        EXPECT_EQ(mkfifo((source() / "music.ogg").c_str(), 0644), 0);
        return std::nullopt;
    });
    put("a.swap", "");
    // The web goes so this pack covers only the fixture's tree, the proc and sys links and a.swap.
    std::filesystem::remove_all(source() / "web");
    // The pack runs on another thread so a blocking read of the FIFO can be caught with a timed
    // wait.
    auto packing = std::async(std::launch::async, [&] {
        try {
            builder.pack(source());
        } catch (const ArchiveError& error) {
            return std::string(error.what());
        }
        return std::string("packed");
    });
    if (packing.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "waits on the named pipe";
        // Opening the FIFO for writing and writing one byte frees a reader blocked on it, so get()
        // below returns instead of hanging the test.
        std::ofstream((source() / "music.ogg").string()).put('x');
    }
    // The builder must notice that the file is no longer regular and fail naming it.
    EXPECT_EQ(packing.get(), (source() / "music.ogg").string() +
                                 ": error: not a file any more (a named pipe or a device took its place); "
                                 "it is not read");
}

// Every line about a script or a document reads FILE:LINE:COLUMN: kind: text,
// FILE as the user can open it from where the tool ran.
TEST_F(ArchiveBuilderTest, ToolsReportFaultsInOneFormat) {
    std::filesystem::create_directories(source() / "scripts");
    put("scripts/main.as", "void main()\n{\n    foo();\n    int x = 1.5;\n}\n");
    // FILE is one run of non-space characters, then numeric line and column, a kind among error,
    // warning or note, and a message.
    const std::regex diagnostic(R"(^(\S+):(\d+):(\d+): (error|warning|note): .+$)");
    auto expectOneFormat = [&](const std::string& file) {
        const std::vector<std::string> lines = errors();
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, diagnostic)) << line;
            EXPECT_EQ(match[1].str(), file) << line;
        }
        EXPECT_NE(std::find(lines.begin(), lines.end(), file + ":3:5: error: No matching symbol 'foo'"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), file + ":4:13: warning: Implicit conversion of value is not exact"),
                  lines.end());
    };
    const std::string bytecode = (folder.path / "main.bas").string();
    // With an empty command the arguments string carries the whole vorelc command line; vorelc and
    // vorpack must report the script at the same path.
    EXPECT_EQ(run(std::string(VORELC) + " --root " + source().string() + " scripts/main.as " + bytecode, ""), 1);
    expectOneFormat((source() / "scripts/main.as").string());
    EXPECT_EQ(run(source().string() + " " + (folder.path / "bad.vor").string()), 1);
    expectOneFormat((source() / "scripts/main.as").string());

    // A script without code is a fault of its whole file.
    for (const char* empty : {"", "// only a comment\n"}) {
        put("scripts/main.as", empty);
        // An empty file and one with only a comment both yield one whole-file error, with no line
        // or column.
        const std::string nothing = (source() / "scripts/main.as").string() + ": error: Nothing was built in the module";
        EXPECT_EQ(run(std::string(VORELC) + " --root " + source().string() + " scripts/main.as " + bytecode, ""), 1);
        EXPECT_EQ(errors(), std::vector<std::string>{nothing});
        EXPECT_EQ(run(source().string() + " " + (folder.path / "bad.vor").string()), 1);
        EXPECT_EQ(errors(), std::vector<std::string>{nothing});
    }

    std::filesystem::remove(source() / "scripts/main.as");
    put("rooms/broken.anm", "{\"loop\": true,\n \"frames\": [1 2]}");
    EXPECT_EQ(run(source().string() + " " + (folder.path / "bad.vor").string()), 1);
    EXPECT_EQ(errors(), std::vector<std::string>{(source() / "rooms/broken.anm").string() +
                                                 ":2:16: error: Missing a comma or ']' after an array element."});
}

} // namespace
} // namespace vorel
