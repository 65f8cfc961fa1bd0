#pragma once
// Fixtures of the script tests: a log double that also records how deep the
// script call stack was at each line, and a file system double that serves
// one entry of the test archive as the main script.

#include "data/IFileSystem.h"
#include "data/State.h"
#include "script/ScriptCall.h"
#include "tests/data/DataTestSupport.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorel::test {

// Installed as logger for its lifetime.
class DepthLog : public RecordingLog {
public:
    void log(const std::string& line) override
    {
        RecordingLog::log(line);
        depths.push_back(scriptCallStack.size());
    }
    // The lines logged since the last take.
    std::vector<std::string> take()
    {
        depths.clear();
        return std::exchange(lines, {});
    }

    std::vector<std::size_t> depths;
};

// The archive with mainEntry served as "scripts/main"; counts the opens.
class MainEntryFileSystem : public IFileSystem {
public:
    MainEntryFileSystem(IFileSystem& archive, std::string mainEntry) : archive(archive), mainEntry(std::move(mainEntry)) {}

    std::string getFile(const std::string& name, const std::string& extension) override
    {
        return archive.getFile(entry(name), extension);
    }
    FILE* openFile(const std::string& name, const std::string& extension) override
    {
        ++opens[name];
        return archive.openFile(entry(name), extension);
    }
    std::uint32_t seekFile(FILE* handle, const std::string& name, const std::string& extension) override
    {
        return archive.seekFile(handle, entry(name), extension);
    }
    std::uint32_t getFileSize(const std::string& name, const std::string& extension) override
    {
        return archive.getFileSize(entry(name), extension);
    }
    int getFileType(const std::string& name) override { return archive.getFileType(entry(name)); }
    void saveState(const std::string& name, State& state) override { archive.saveState(name, state); }
    State loadState(const std::string& name) override { return archive.loadState(name); }
    State& getSettings() override { return archive.getSettings(); }
    void saveSettings() override { archive.saveSettings(); }
    std::ostream* getLogStream() override { return archive.getLogStream(); }

    std::map<std::string, int> opens;

private:
    std::string entry(const std::string& name) const { return name == "scripts/main" ? mainEntry : name; }

    IFileSystem& archive;
    std::string mainEntry;
};

} // namespace vorel::test
