#pragma once
// An open stream on one archive entry, read in place from the archive file,
// the vorbisfile callbacks that decode from it, and a check of its Ogg pages.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <ogg/os_types.h>

struct ArchiveSlice {
    // File offset of the entry's first byte.
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    FILE* file = nullptr;
    // File offset of the next byte.
    std::uint32_t position = 0;
};

// Reads whole items, never past the entry's end; returns the items read.
std::size_t readArchiveSlice(void* destination, std::size_t itemSize, std::size_t itemCount, void* slice);
// Offsets relative to the entry; always returns 0.
int seekArchiveSlice(void* slice, ogg_int64_t offset, int whence);
// Closes the file.
int closeArchiveSlice(void* slice);
// The offset of the file within the entry.
long tellArchiveSlice(void* slice);

// Whether every byte of the entry lies in an Ogg page with a good checksum:
// false for a damaged or cut entry. Reads the whole entry and leaves the
// file where it was.
bool oggPagesIntact(ArchiveSlice& slice);
