#pragma once
// Where a video clip's bytes come from: the clip reads, seeks and measures its
// Ogg stream through this interface, on the thread that opens the clip and
// then on the worker that decodes it (one thread at a time).

#include <string>

class TheoraDataSource {
public:
    virtual ~TheoraDataSource() {}

    // Reads up to n bytes into destination; returns the count read, 0 at the end.
    virtual int read(void* destination, int n) = 0;
    // A name for the log.
    virtual std::string description() = 0;
    // Moves to the offset from the stream's first byte.
    virtual void seek(unsigned long offset) = 0;
    virtual unsigned long size() = 0;
    virtual unsigned long tell() = 0;
};
