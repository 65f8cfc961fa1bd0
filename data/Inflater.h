#pragma once
// Inflates a zlib stream handed over in pieces, appending what comes out.

#include <cstddef>
#include <string>

#include <zlib.h>

namespace vorel {

class Inflater {
public:
    Inflater();
    ~Inflater();

    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates the bytes and appends the result to out; false when the stream
    // is damaged or inflating could not start.
    bool feed(const void* bytes, std::size_t size, std::string& out);
    // Whether the stream's end has been read.
    bool finished() const { return ended; }

private:
    z_stream stream{};
    bool started = false;
    bool ended = false;
};

} // namespace vorel
