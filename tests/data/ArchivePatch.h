#pragma once
// Makes damaged archives for tests: reads an archive's entries back and
// rewrites a record so that it claims another size than its bytes have.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/ArchiveWriter.h"

namespace vorel::test {

inline std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// Calls visit(name, position of the record's offset field) for every record.
template <typename Visit>
void forEachRecord(const std::string& archive, Visit visit)
{
    const std::uint32_t indexEnd = bigEndianAt(archive, 0, 4);
    for (std::size_t position = 4; position < indexEnd;) {
        const std::uint32_t nameLength = bigEndianAt(archive, position, 2);
        const std::string name = archive.substr(position + 2, nameLength);
        visit(name, position + 2 + nameLength);
        position += 2 + nameLength + 9;
    }
}

// The entries of a well-formed archive, in index order.
inline std::vector<ArchiveEntry> readArchive(const std::string& archive)
{
    std::vector<ArchiveEntry> entries;
    forEachRecord(archive, [&](const std::string& name, std::size_t fields) {
        entries.push_back({name, archive.substr(bigEndianAt(archive, fields, 4), bigEndianAt(archive, fields + 4, 4)),
                           static_cast<std::uint8_t>(bigEndianAt(archive, fields + 8, 1))});
    });
    return entries;
}

// Makes the record of name claim size bytes; its bytes stay as they are.
inline void claimSize(std::string& archive, const std::string& name, std::uint32_t size)
{
    bool found = false;
    forEachRecord(archive, [&](const std::string& recordName, std::size_t fields) {
        if (recordName != name || found)
            return;
        for (int i = 0; i < 4; ++i)
            archive[fields + 4 + i] = static_cast<char>(size >> (24 - 8 * i));
        found = true;
    });
    if (!found)
        throw std::invalid_argument("no archive entry " + name);
}

} // namespace vorel::test
