/*
 * Checks that several threads can read raw entries from one archive while the main thread inflates
 * another. The test builds an archive of eight compressed entries and gives each of four loader
 * threads its own handle. Each loader seeks by name and reads the stored bytes. Mismatches are
 * counted in an atomic so the threads never fail an expectation directly.
 */
#include "data/DesktopVorFileSystem.h"

#include <thread>

#include <gtest/gtest.h>

#include "tests/data/DataTestSupport.h"
#include "tools/ArchiveWriter.h"

namespace vorel {
namespace {

// Loader threads read entries through their own handles while the main
// thread inflates entries.
TEST(DesktopVorFileSystemThreads, ConcurrentLookupsAndReads) {
    test::TemporaryFolder folder;
    std::filesystem::create_directory(folder.path / "save");
    ArchiveWriter writer;
    for (int i = 0; i < 8; ++i)
        writer.add({"entry" + std::to_string(i), zlibCompress(std::string(1000 + i, char('a' + i))), 0});
    test::writeBytes(folder.file("data.vor"), writer.build());
    DesktopVorFileSystem fs(DesktopVorFileSystem::Location{folder.file("data.vor"), folder.file("save")});

    std::vector<std::thread> loaders;
    std::atomic<int> faults{0};
    for (int t = 0; t < 4; ++t) {
        loaders.emplace_back([&] {
            FILE* handle = fs.openFile("entry0", "png");
            for (int round = 0; round < 200; ++round) {
                std::string name = "entry" + std::to_string(round % 8);
                // seekFile positions this thread's handle at the entry and returns its stored
                // size, which must agree with getFileSize. The bytes read are still compressed, so
                // they are compared with the writer's stored data, not the inflated text.
                std::uint32_t size = fs.seekFile(handle, name, "png");
                std::string bytes(size, '\0');
                if (size != fs.getFileSize(name, "png") || fs.getFileType(name) != 0 ||
                    std::fread(bytes.data(), 1, size, handle) != size ||
                    bytes != writer.entries()[round % 8].data)
                    ++faults;
            }
            std::fclose(handle);
        });
    }
    for (int round = 0; round < 50; ++round) {
        // getFile returns the inflated text, so entry3 must come back as 1003 'd' characters.
        if (fs.getFile("entry3", "json") != std::string(1003, 'd'))
            ++faults;
    }
    // All loaders are joined before faults is read, so every increment is counted.
    for (std::thread& loader : loaders)
        loader.join();
    EXPECT_EQ(faults, 0);
}

} // namespace
} // namespace vorel
