/*
 * Helpers for the fuzz targets: input spans as strings, PNG and Ogg checksums repaired, a silenced
 * log, and a DesktopVorFileSystem over a data.vor written into one scratch folder reused for every
 * input.
 */
#include "fuzz/FuzzSupport.h"

#include <filesystem>
#include <fstream>

#include <ogg/ogg.h>
#include <zlib.h>

#include "core/ILog.h"
#include "tests/data/DataTestSupport.h"
#include "tools/ArchiveWriter.h"

namespace vorel::fuzz {

namespace {

class QuietLog : public ILog {
public:
    void log(const std::string&) override {}
};

const std::filesystem::path& scratchFolder() {
    // The folder and its save subfolder are made once, on the first call, and live for the
    // process, so each input overwrites the same data.vor.
    static const test::TemporaryFolder folder;
    static const std::filesystem::path& path = []() -> const std::filesystem::path& {
        std::filesystem::create_directory(folder.path / "save");
        return folder.path;
    }();
    return path;
}

void writeInPlace(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

} // namespace

std::string bytesOf(Input input) {
    return std::string(reinterpret_cast<const char*>(input.data()), input.size());
}

std::string withPngChecksums(Input input) {
    std::string bytes = bytesOf(input);
    if (bytes.size() % 2 != 0)
        return bytes;
    // After the 8-byte signature: length, type, data, CRC of type and data.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::size_t length = bigEndian32(bytes, at);
        // Stops at the first chunk whose data and CRC would run past the end; the loop condition
        // keeps the subtraction from going below zero.
        if (length > bytes.size() - at - 12)
            break;
        const auto* typeAndData = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        // The CRC covers type and data and is stored big-endian after them: a chunk at 8 of length
        // 13 is summed over bytes 12 to 28, written at 29 to 32, and the next chunk starts at 33.
        const std::uint32_t crc = std::uint32_t(crc32(0, typeAndData, uInt(4 + length)));
        for (int i = 0; i < 4; ++i)
            bytes[at + 8 + length + i] = char(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return bytes;
}

std::string withOggChecksums(Input input) {
    std::string bytes = bytesOf(input);
    if (bytes.size() % 2 != 0)
        return bytes;
    // A page: "OggS", 27 header bytes with the segment count last, the
    // segment table, then the body of the segments' total length.
    for (std::size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1)) {
        if (at + 27 > bytes.size())
            break;
        const std::size_t segments = std::uint8_t(bytes[at + 26]);
        if (at + 27 + segments > bytes.size())
            break;
        std::size_t bodyLength = 0;
        // Lacing values 255 and 10 give a 265-byte body after a 29-byte header.
        for (std::size_t i = 0; i < segments; ++i)
            bodyLength += std::uint8_t(bytes[at + 27 + i]);
        const std::size_t headerLength = 27 + segments;
        if (bodyLength > bytes.size() - at - headerLength)
            break;
        auto* header = reinterpret_cast<unsigned char*>(bytes.data() + at);
        ogg_page page{header, long(headerLength), header + headerLength, long(bodyLength)};
        ogg_page_checksum_set(&page);
    }
    return bytes;
}

void quietLog() {
    static QuietLog quiet;
    // The instance is static, so later calls reinstall the same log.
    logger = &quiet;
}

std::unique_ptr<DesktopVorFileSystem> fileSystemOver(const std::string& archive) {
    quietLog();
    const std::filesystem::path& folder = scratchFolder();
    writeInPlace(folder / "data.vor", archive);
    return std::make_unique<DesktopVorFileSystem>(
        DesktopVorFileSystem::Location{(folder / "data.vor").string(), (folder / "save").string()});
}

std::unique_ptr<DesktopVorFileSystem> archiveWith(const std::string& name, const std::string& data,
                                                  std::uint8_t type) {
    ArchiveWriter writer;
    writer.add({name, data, type});
    return fileSystemOver(writer.build());
}

} // namespace vorel::fuzz
