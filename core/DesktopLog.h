#pragma once
// The log: writes each line, then a line break, to the file system's log
// stream and flushes it. While the log file cannot be written (not opened, or
// a write failed) the lines go to stderr instead; lines are dropped while
// there is no file system.

#include "core/ILog.h"

#include <mutex>

namespace vorel {

class DesktopLog : public ILog {
public:
    void log(const std::string& line) override;

private:
    // Lines of different threads are written one at a time.
    std::mutex writeMutex;
};

} // namespace vorel
