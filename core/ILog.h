#pragma once
// The log: one line at a time into the log file.

#include <string>

namespace vorel {

class ILog {
public:
    virtual ~ILog() = default;
    virtual void log(const std::string& line) = 0;
};

} // namespace vorel

// Set at start-up; every diagnostic of the engine goes through it.
extern vorel::ILog* logger;
