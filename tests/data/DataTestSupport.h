#pragma once
// Test fixtures shared by every subsystem: log doubles that record lines, and
// a private temporary folder.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/ILog.h"

namespace vorel::test {

// Installed as logger for its lifetime; keeps every line.
class RecordingLog : public ILog {
public:
    RecordingLog() : previous(logger) { logger = this; }
    ~RecordingLog() override { logger = previous; }
    void log(const std::string& line) override { lines.push_back(line); }

    std::vector<std::string> lines;

private:
    ILog* previous;
};

// The same for tests whose engine threads log too: every line, from any thread.
class SharedLog : public ILog {
public:
    SharedLog() : previous(logger) { logger = this; }
    ~SharedLog() override { logger = previous; }
    void log(const std::string& line) override
    {
        const std::lock_guard guard(mutex);
        kept.push_back(line);
    }
    std::vector<std::string> lines()
    {
        const std::lock_guard guard(mutex);
        return kept;
    }
    int count(const std::string& line)
    {
        const std::lock_guard guard(mutex);
        return static_cast<int>(std::count(kept.begin(), kept.end(), line));
    }
    void clear()
    {
        const std::lock_guard guard(mutex);
        kept.clear();
    }

private:
    std::mutex mutex;
    std::vector<std::string> kept;
    ILog* previous;
};

// A new empty folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("vorel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }

    std::filesystem::path path;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace vorel::test
