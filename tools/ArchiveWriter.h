#pragma once
// Lays out a data.vor archive: the big-endian index (its end offset, then per
// entry the name length, name, offset, size and type byte), followed by the
// entries' bytes in the order they were added.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorel {

// A fault in packing an archive; what() names the file and the fault.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ArchiveEntry {
    std::string name;
    std::string data;
    std::uint8_t type = 0;
};

class ArchiveWriter {
public:
    // Adds an entry as it is; a name may be given twice (the reader keeps the
    // first). Throws ArchiveError for a name longer than 65535 bytes.
    void add(ArchiveEntry entry);
    const std::vector<ArchiveEntry>& entries() const { return added; }

    // The archive's bytes; throws ArchiveError when it would reach 2 GiB.
    std::string build() const;
    // Writes the archive to path (replacing it only once it is complete);
    // throws ArchiveError naming path and the system's reason when that fails.
    void write(const std::filesystem::path& path) const;

private:
    std::vector<ArchiveEntry> added;
};

// A zlib stream (RFC 1950) of data at the best compression.
std::string zlibCompress(const std::string& data);

} // namespace vorel
