#pragma once
// Byte code for the script engine from one zlib-compressed archive entry: the
// first read inflates the whole entry, later reads continue where the last
// one stopped. Writes collect bytes in memory.

#include <angelscript.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace vorel {

class FileBinaryStream : public AngelScript::asIBinaryStream {
public:
    // file: positioned at the entry, not owned; size: the entry's stored size.
    FileBinaryStream(FILE* file, unsigned size);
    // Fails (and fills the destination with zeros) when the entry cannot be
    // inflated or fewer than count bytes remain.
    int Read(void* destination, AngelScript::asUINT count) override;
    int Write(const void* source, AngelScript::asUINT count) override;
    ~FileBinaryStream() override = default;

    // The inflated entry, or the bytes written.
    const std::vector<unsigned char>& data() const { return buffer; }

private:
    bool inflateEntry();

    std::vector<unsigned char> buffer;
    FILE* file;
    std::uint32_t size;
    bool inflated = false;
    std::uint32_t position = 0;
};

} // namespace vorel
