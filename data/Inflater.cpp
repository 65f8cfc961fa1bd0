/*
 * Wraps a zlib inflate stream. The constructor records whether initialisation succeeded. feed
 * pushes each input piece through 16 KiB output chunks and appends them. The destructor ends the
 * stream only when it started.
 */
#include "data/Inflater.h"

namespace vorel {

namespace {

constexpr std::size_t chunkSize = 16384;

} // namespace

Inflater::Inflater() : started(inflateInit(&stream) == Z_OK) {}

Inflater::~Inflater() {
    if (started)
        inflateEnd(&stream);
}

bool Inflater::feed(const void* bytes, std::size_t size, std::string& out) {
    if (!started)
        return false;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    stream.avail_in = static_cast<uInt>(size);
    unsigned char chunk[chunkSize];
    // A full output chunk means inflate may still hold output, so the loop repeats until a chunk
    // comes back short.
    do {
        stream.next_out = chunk;
        stream.avail_out = chunkSize;
        int status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR is not treated as failure here; it only means no progress could be made with
        // the input given.
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR)
            return false;
        ended = status == Z_STREAM_END;
        out.append(reinterpret_cast<char*>(chunk), chunkSize - stream.avail_out);
    } while (stream.avail_out == 0);
    return true;
}

} // namespace vorel
