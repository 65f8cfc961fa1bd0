/*
 * Implements the read, seek, close and tell callbacks that vorbisfile calls with an ArchiveSlice
 * as its data pointer. position is kept as an absolute file offset, while tell and seek work in
 * offsets relative to the entry's start. Reads are clamped to the entry's end, with the end and
 * the remaining bytes computed in 64 bits so that start plus size cannot wrap. oggPagesIntact
 * scans the entry separately with libogg's sync layer and totals the bytes that land in recognised
 * pages.
 */
#include "sound/ArchiveSlice.h"

#include <ogg/ogg.h>

#include <algorithm>

std::size_t readArchiveSlice(void* destination, std::size_t itemSize, std::size_t itemCount, void* data)
{
    auto* slice = static_cast<ArchiveSlice*>(data);
    // Returning here also keeps the division by itemSize below from dividing by zero.
    if (itemSize == 0)
        return 0;
    const std::uint64_t end = std::uint64_t(slice->start) + slice->size;
    const std::uint64_t left = end > slice->position ? end - slice->position : 0;
    // Example: start 100, size 50 and position 140 leave 10 bytes, so a request for 4 items of 4
    // bytes is cut to 10 / 4 = 2 items.
    if (std::uint64_t(itemSize) * itemCount > left)
        itemCount = left / itemSize;
    const std::size_t itemsRead = std::fread(destination, itemSize, itemCount, slice->file);
    // position follows the file offset, so the clamp on the next call starts from the right place.
    slice->position += static_cast<std::uint32_t>(itemsRead * itemSize);
    return itemsRead;
}

int seekArchiveSlice(void* data, ogg_int64_t offset, int whence)
{
    auto* slice = static_cast<ArchiveSlice*>(data);
    const auto low = static_cast<std::uint32_t>(offset);
    switch (whence) {
    case SEEK_SET:
        slice->position = slice->start + low;
        std::fseek(slice->file, slice->position, SEEK_SET);
        break;
    case SEEK_END:
        // Example: an offset of -10 gives low = 2^32 - 10, and the unsigned sum wraps to start +
        // size - 10, ten bytes before the entry's end.
        slice->position = slice->start + slice->size + low;
        std::fseek(slice->file, slice->position, SEEK_SET);
        break;
    case SEEK_CUR:
        // The low 32 bits are read back as signed, so a negative offset moves the file backwards.
        std::fseek(slice->file, static_cast<std::int32_t>(low), SEEK_CUR);
        slice->position += low;
        break;
    }
    return 0;
}

int closeArchiveSlice(void* data)
{
    auto* slice = static_cast<ArchiveSlice*>(data);
    std::fclose(slice->file);
    slice->file = nullptr;
    return 0;
}

long tellArchiveSlice(void* data)
{
    auto* slice = static_cast<ArchiveSlice*>(data);
    // Example: right after a seek with SEEK_SET to 0, ftell equals start and this returns 0.
    return std::ftell(slice->file) - static_cast<long>(slice->start);
}

bool oggPagesIntact(ArchiveSlice& slice)
{
    constexpr std::uint32_t chunk = 65536;
    const long resume = std::ftell(slice.file);
    std::fseek(slice.file, slice.start, SEEK_SET);
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::uint64_t paged = 0;
    for (std::uint32_t left = slice.size; left > 0;) {
        char* buffer = ogg_sync_buffer(&sync, chunk);
        const std::size_t got = std::fread(buffer, 1, std::min(chunk, left), slice.file);
        if (got == 0)
            break;
        ogg_sync_wrote(&sync, static_cast<long>(got));
        left -= static_cast<std::uint32_t>(got);
        ogg_page page;
        // Skipped bytes (a page whose checksum fails) count nowhere.
        for (long step; (step = ogg_sync_pageseek(&sync, &page)) != 0;)
            if (step > 0)
                paged += static_cast<std::uint64_t>(step);
    }
    ogg_sync_clear(&sync);
    std::fseek(slice.file, resume, SEEK_SET);
    // Bytes of a final page that never completes are not counted either, so a cut entry also falls
    // short of size.
    return paged == slice.size;
}
