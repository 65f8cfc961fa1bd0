#include "script/FileBinaryStream.h"

#include <zlib.h>

#include <cstring>

namespace vorel {

FileBinaryStream::FileBinaryStream(FILE* file, unsigned size) : file(file), size(size) {}

int FileBinaryStream::Read(void* destination, AngelScript::asUINT count)
{
    if (count == 0)
        return 0;
    if ((!inflated && !inflateEntry()) || count > buffer.size() - position) {
        std::memset(destination, 0, count);
        return -1;
    }
    std::memcpy(destination, buffer.data() + position, count);
    position += count;
    return static_cast<int>(count);
}

int FileBinaryStream::Write(const void* source, AngelScript::asUINT count)
{
    const auto* bytes = static_cast<const unsigned char*>(source);
    buffer.insert(buffer.end(), bytes, bytes + count);
    return static_cast<int>(count);
}

bool FileBinaryStream::inflateEntry()
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    std::vector<unsigned char> compressed(size);
    if (std::fread(compressed.data(), 1, size, file) != size) {
        inflateEnd(&stream);
        return false;
    }
    stream.next_in = compressed.data();
    stream.avail_in = size;
    const std::size_t kept = buffer.size();
    unsigned char chunk[16384];
    do {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR) {
            inflateEnd(&stream);
            buffer.resize(kept);
            return false;
        }
        buffer.insert(buffer.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    } while (stream.avail_out == 0);
    inflateEnd(&stream);
    inflated = true;
    position = 0;
    return true;
}

} // namespace vorel
