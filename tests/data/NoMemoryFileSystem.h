/*
 * Any openFile for the entry whose name exactly equals the stored name throws std::bad_alloc,
 * whatever the extension. Every other call goes unchanged to the wrapped file system. Only a
 * reference to that file system is kept, so it must outlive this wrapper.
 */
#pragma once
// A file system that forwards to another, except that opening one named entry
// fails for want of memory, as a reader's allocation for it would.

#include "data/IFileSystem.h"
#include "data/State.h"

#include <new>
#include <string>

namespace vorel::test {

class NoMemoryFileSystem : public IFileSystem {
public:
    NoMemoryFileSystem(IFileSystem& files, std::string failing) : files(files), failing(std::move(failing)) {}

    std::string getFile(const std::string& name, const std::string& extension) override
    {
        return files.getFile(name, extension);
    }
    FILE* openFile(const std::string& name, const std::string& extension) override
    {
        // The exception comes before any call to the wrapped file system, so no handle is opened
        // that would need closing.
        if (name == failing)
            throw std::bad_alloc();
        return files.openFile(name, extension);
    }
    std::uint32_t seekFile(FILE* handle, const std::string& name, const std::string& extension) override
    {
        return files.seekFile(handle, name, extension);
    }
    std::uint32_t getFileSize(const std::string& name, const std::string& extension) override
    {
        return files.getFileSize(name, extension);
    }
    int getFileType(const std::string& name) override { return files.getFileType(name); }
    void saveState(const std::string& name, State& state) override { files.saveState(name, state); }
    State loadState(const std::string& name) override { return files.loadState(name); }
    State& getSettings() override { return files.getSettings(); }
    void saveSettings() override { files.saveSettings(); }
    std::ostream* getLogStream() override { return files.getLogStream(); }

private:
    // This is a reference to the wrapped file system, which this class does not own.
    IFileSystem& files;
    std::string failing;
};

} // namespace vorel::test
