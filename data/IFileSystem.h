#pragma once
// Archive entries by name (inflated, or as an open file at the entry), saved
// game states by name, and the settings state.

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>

namespace vorel {

class State;

// The type getFileType gives a name that is not in the archive.
constexpr int missingEntryType = 10000;

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // The whole entry, inflated; empty when missing or damaged.
    virtual std::string getFile(const std::string& name, const std::string& extension) = 0;
    // A new handle of the archive positioned at the entry; the caller closes it.
    // Null when the entry is missing (errno ENOENT), or when the archive cannot
    // be opened (logged with the system's reason, which errno then holds).
    virtual FILE* openFile(const std::string& name, const std::string& extension) = 0;
    // Moves handle to the entry and returns its size; 0xFFFFFFFF when missing.
    virtual std::uint32_t seekFile(FILE* handle, const std::string& name, const std::string& extension) = 0;
    virtual std::uint32_t getFileSize(const std::string& name, const std::string& extension) = 0;
    // The entry's type byte; missingEntryType when missing.
    virtual int getFileType(const std::string& name) = 0;
    virtual void saveState(const std::string& name, State& state) = 0;
    virtual State loadState(const std::string& name) = 0;
    virtual State& getSettings() = 0;
    virtual void saveSettings() = 0;
    // The stream of the log file that the log writes to; null while not open.
    virtual std::ostream* getLogStream() = 0;
};

} // namespace vorel

// Set by the file system's constructor once the archive index is read.
extern vorel::IFileSystem* fileSystem;
