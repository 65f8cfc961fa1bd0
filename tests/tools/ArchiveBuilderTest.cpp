#include "tools/ArchiveBuilder.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <webp/encode.h>

#include "data/DesktopVorFileSystem.h"
#include "tests/data/DataTestSupport.h"

namespace vorel {
namespace {

std::string webp(bool alpha) {
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    for (std::size_t i = 3; i < pixels.size(); i += 8)
        pixels[i] = 10;
    std::uint8_t* output = nullptr;
    std::size_t size = alpha ? WebPEncodeLosslessRGBA(pixels.data(), 4, 4, 16, &output)
                             : WebPEncodeLosslessRGB(pixels.data(), 4, 4, 12, &output);
    std::string bytes(reinterpret_cast<char*>(output), size);
    WebPFree(output);
    return bytes;
}

class ArchiveBuilderTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(source() / "fonts");
        std::filesystem::create_directories(source() / "rooms" / "hall");
        std::filesystem::create_directories(folder.path / "save");
        for (const auto& [name, bytes] : files)
            put(name, bytes);
    }
    std::filesystem::path source() const { return folder.path / "source"; }
    void put(const std::string& name, const std::string& bytes) const {
        test::writeBytes((source() / name).string(), bytes);
    }
    std::string readEntry(DesktopVorFileSystem& fs, const std::string& name) const {
        FILE* handle = fs.openFile(name, "");
        std::string bytes(fs.getFileSize(name, ""), '\0');
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), handle), bytes.size());
        std::fclose(handle);
        return bytes;
    }
    void expectPackError(const std::string& fragment) const {
        try {
            ArchiveBuilder().pack(source());
            ADD_FAILURE() << "packed although " << fragment;
        } catch (const ArchiveError& error) {
            EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
        }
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
    log.lines.clear();

    const std::pair<const char*, const char*> documents[] = {
        {"texts", "texts.json"}, {"rooms/hall", "rooms/hall.rom"}, {"rooms/hall/door", "rooms/hall/door.anm"}};
    for (const auto& [name, file] : documents) {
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
        {"notes.txt", "notes", "notes.txt: no entry kind for the extension \".txt\""},
        {"rooms/bad.rom", "{\n\"a\": }", "bad.rom: JSON error at line 2"},
        {"picture.png", "GIF89a", "picture.png: not a PNG picture"},
        {"picture.webp", "RIFF", "picture.webp: not a WebP picture"},
        {"texts.rom", "{}", "texts.rom: entry name \"texts\" is taken by"},
    };
    for (const Case& c : cases) {
        put(c.file, c.bytes);
        expectPackError(c.fragment);
        std::filesystem::remove(source() / c.file);
    }
}

TEST_F(ArchiveBuilderTest, VorpackExitsNonZeroOnFailure) {
    auto run = [&](const std::string& arguments) {
        std::string command = std::string(VORPACK) + " " + arguments + " 2>" + (folder.path / "err").string();
        return WEXITSTATUS(std::system(command.c_str()));
    };
    std::string out = (folder.path / "out.vor").string();
    EXPECT_EQ(run(source().string() + " " + out), 0);
    EXPECT_TRUE(std::filesystem::exists(out));

    EXPECT_EQ(run(""), 2);
    EXPECT_NE(test::readBytes((folder.path / "err").string()).find("usage: vorpack SOURCE_DIR OUT.vor"),
              std::string::npos);

    put("stray.txt", "");
    EXPECT_EQ(run(source().string() + " " + (folder.path / "bad.vor").string()), 1);
    EXPECT_NE(test::readBytes((folder.path / "err").string()).find("stray.txt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "bad.vor"));
}

} // namespace
} // namespace vorel
