/*
 * Turns the added entries into one archive image and writes it to disk. build first sums the index
 * length and the data length, then emits the index with running offsets and appends each entry's
 * data in the same order, so every offset in the index matches a position in the image. write
 * builds the whole image in memory, writes it to a sibling ".tmp" file, and renames that over the
 * target only after a full write and close. zlibCompress is a separate helper built on zlib's
 * one-shot compress2.
 */
#include "tools/ArchiveWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <zlib.h>

namespace vorel {

namespace {

// build rejects any image that reaches this size, so every offset and size stays below 2^31 and
// fits the four-byte index fields.
constexpr std::uint64_t archiveLimit = 0x80000000u;

// Appends the low `bytes` bytes of value, most significant first; value 0x0102 with bytes 2 gives
// 0x01 0x02, and higher bytes are dropped.
void putBigEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

} // namespace

void ArchiveWriter::add(ArchiveEntry entry) {
    // The name length is stored in two bytes, so 65535 is the most it can hold; the message shows
    // only the name's first 64 bytes.
    if (entry.name.size() > 0xFFFF)
        throw ArchiveError("entry name longer than 65535 bytes: " + entry.name.substr(0, 64) + "...");
    added.push_back(std::move(entry));
}

std::string ArchiveWriter::build() const {
    // Starts at 4 for the index-end field itself; each entry adds 2 (name length) + name + 4
    // (offset) + 4 (size) + 1 (type). One entry named "a" with 10 data bytes gives indexEnd = 4 +
    // 2 + 1 + 9 = 16, an entry offset of 16 and a 26-byte archive.
    std::uint64_t indexEnd = 4;
    std::uint64_t total = 0;
    for (const ArchiveEntry& entry : added) {
        indexEnd += 2 + entry.name.size() + 9;
        total += entry.data.size();
    }
    // Checked before any byte is written, so the 32-bit casts below never truncate.
    if (indexEnd + total >= archiveLimit)
        throw ArchiveError("the archive would reach 2 GiB");
    std::string archive;
    archive.reserve(indexEnd + total);
    putBigEndian(archive, static_cast<std::uint32_t>(indexEnd), 4);
    // Data begins right after the index, and each offset advances by the previous entry's size,
    // matching the append order of the loop below.
    std::uint64_t offset = indexEnd;
    for (const ArchiveEntry& entry : added) {
        putBigEndian(archive, static_cast<std::uint32_t>(entry.name.size()), 2);
        archive += entry.name;
        putBigEndian(archive, static_cast<std::uint32_t>(offset), 4);
        putBigEndian(archive, static_cast<std::uint32_t>(entry.data.size()), 4);
        putBigEndian(archive, entry.type, 1);
        offset += entry.data.size();
    }
    // Appended in the same order as the index, which the offsets above depend on.
    for (const ArchiveEntry& entry : added)
        archive += entry.data;
    return archive;
}

void ArchiveWriter::write(const std::filesystem::path& path) const {
    std::string archive = build();
    // Writing to path + ".tmp" and renaming leaves an existing archive at path untouched if any
    // step fails.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    // Each failure removes the partial temporary file, ignoring whether the removal succeeds, and
    // returns the error for the caller to throw.
    auto fail = [&](const std::string& reason) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return ArchiveError(path.string() + ": error: cannot write the archive: " + reason);
    };
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        throw fail(std::strerror(errno));
    const bool written = std::fwrite(archive.data(), 1, archive.size(), out) == archive.size();
    // errno is saved right after fwrite because fclose may change it; the message uses fclose's
    // reason when the write itself succeeded, and the write's reason otherwise.
    const int writeError = errno;
    if (std::fclose(out) != 0 || !written)
        throw fail(std::strerror(written ? errno : writeError));
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        throw fail(error.message());
}

std::string zlibCompress(const std::string& data) {
    // compressBound gives the largest output compress2 can produce, so the buffer is big enough;
    // compress2 then sets size to the real length and the string is trimmed to it.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw ArchiveError("cannot compress");
    compressed.resize(size);
    return compressed;
}

} // namespace vorel
