#pragma once
// Fixture of the text tests: an archive holding the DejaVu Sans font as the
// game's font, read through the real archive file system, and the font
// released after every test; DejaVu Sans made into fonts of other em sizes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/DesktopVorFileSystem.h"
#include "render/TextFont.h"
#include "tests/data/DataTestSupport.h"
#include "tools/ArchiveBuilder.h"

namespace vorel::test {

inline const char* const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// 1000 units per em.
inline const char* const notoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

class FontArchive : public testing::Test {
protected:
    void SetUp() override { useArchive(dejaVuSans); }
    void TearDown() override { releaseFont(); }

    // Packs fontFile (none: no font) as the game's font and opens the archive;
    // the log starts empty and the font is loaded anew.
    void useArchive(const std::filesystem::path& fontFile) {
        releaseFont();
        fileSystemInUse.reset();
        const auto source = folder.path / "source";
        std::filesystem::remove_all(source);
        std::filesystem::create_directories(source / "fonts");
        if (!fontFile.empty())
            std::filesystem::copy_file(fontFile, source / "fonts" / "baramond.ttf");
        else
            writeBytes((source / "fonts" / "other.ttf").string(), "not the font");
        ArchiveBuilder().pack(source).write(folder.file("data.vor"));
        std::filesystem::create_directories(folder.file("save"));
        fileSystemInUse = std::make_unique<DesktopVorFileSystem>(
            DesktopVorFileSystem::Location{folder.file("data.vor"), folder.file("save")});
        log.lines.clear();
    }

    // DejaVu Sans with unitsPerEm in its head table set to units: its glyphs
    // and metrics keep their font units, which now make a font of that em.
    std::filesystem::path fontWithEm(unsigned units) {
        std::string bytes = readBytes(dejaVuSans);
        auto number = [&](std::size_t at, int size) {
            std::uint32_t value = 0;
            for (int i = 0; i < size; ++i)
                value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
            return value;
        };
        const std::uint32_t tables = number(4, 2);
        for (std::size_t record = 12; record < 12 + 16 * tables; record += 16) {
            if (bytes.compare(record, 4, "head") == 0) {
                const std::size_t unitsPerEm = number(record + 8, 4) + 18;
                bytes.at(unitsPerEm) = static_cast<char>(units >> 8);
                bytes.at(unitsPerEm + 1) = static_cast<char>(units & 0xFF);
            }
        }
        const auto file = folder.path / ("em" + std::to_string(units) + ".ttf");
        writeBytes(file.string(), bytes);
        return file;
    }

    TemporaryFolder folder;
    RecordingLog log;
    std::unique_ptr<DesktopVorFileSystem> fileSystemInUse;
};

} // namespace vorel::test
