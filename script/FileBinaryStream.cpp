/*
 * Serves the engine's byte-code reads from one buffer, filled by inflating the whole entry on the
 * first read, and appends written bytes to that same buffer.
 */
#include "script/FileBinaryStream.h"

#include "data/Inflater.h"

#include <cstring>
#include <string>

namespace vorel {

FileBinaryStream::FileBinaryStream(FILE* file, unsigned size) : file(file), size(size) {}

int FileBinaryStream::Read(void* destination, AngelScript::asUINT count)
{
    if (count == 0)
        return 0;
    // The subtraction cannot wrap: position only grows by counts that fit, and inflation resets it
    // to 0. Inflation is tried again only while no attempt has succeeded.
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
    std::vector<unsigned char> compressed(size);
    // A short read of the stored entry fails before any inflation is tried.
    if (std::fread(compressed.data(), 1, size, file) != size)
        return false;
    std::string bytes;
    if (!Inflater().feed(compressed.data(), size, bytes))
        return false;
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    // Set only after success, so a failed attempt leaves inflated false.
    inflated = true;
    position = 0;
    return true;
}

} // namespace vorel
