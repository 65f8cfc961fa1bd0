/*
 * Serves a string's bytes as a seekable stream: read copies from the current position and advances
 * it, seek moves it, and size and tell report the length and the position.
 */
#pragma once
// A data source over bytes in memory, for the playback library's tests.

#include "platform/theoraplayer/TheoraDataSource.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vorel::test {

class MemoryDataSource : public TheoraDataSource {
public:
    explicit MemoryDataSource(std::string bytes) : bytes(std::move(bytes)) {}

    int read(void* destination, int n) override
    {
        // The count is clamped to the bytes left, so a read at the end returns 0. Seek never sets
        // position beyond size, so the subtraction cannot go below zero.
        const std::size_t count = std::min(static_cast<std::size_t>(n), bytes.size() - position);
        std::memcpy(destination, bytes.data() + position, count);
        position += count;
        return static_cast<int>(count);
    }
    std::string description() override { return "memory"; }
    void seek(unsigned long offset) override { position = std::min<std::size_t>(offset, bytes.size()); }
    unsigned long size() override { return bytes.size(); }
    unsigned long tell() override { return position; }

private:
    std::string bytes;
    std::size_t position = 0;
};

} // namespace vorel::test
