#pragma once
// Fixture of the text tests: an archive holding the DejaVu Sans font as the
// game's font, read through the real archive file system, and the font
// released after every test.

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "data/DesktopVorFileSystem.h"
#include "render/TextFont.h"
#include "tests/data/DataTestSupport.h"
#include "tools/ArchiveBuilder.h"

namespace vorel::test {

inline const char* const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontArchive : public testing::Test {
protected:
    void SetUp() override { useArchive(dejaVuSans); }
    void TearDown() override { releaseFont(); }

    // Packs fontFile (none: no font) as the game's font and opens the archive;
    // the log starts empty.
    void useArchive(const std::filesystem::path& fontFile) {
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

    TemporaryFolder folder;
    RecordingLog log;
    std::unique_ptr<DesktopVorFileSystem> fileSystemInUse;
};

} // namespace vorel::test
