#pragma once
// The file system over the data.vor archive beside the executable: entries by
// name, the per-user save folder with the save games and the settings, and the
// stream of the log file.

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/IFileSystem.h"
#include "data/State.h"

namespace vorel {

// Where an archive entry lies and its type byte.
struct VorData {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::int32_t type = 0;
};

class DesktopVorFileSystem : public IFileSystem {
public:
    // Full paths of the archive and of the save folder; a save folder that is
    // missing keeps nothing, and what fails to be written there names it.
    struct Location {
        std::string archivePath;
        std::string saveFolder;
    };

    // Reads the archive archiveName in the executable's folder and keeps the
    // saves in saveSubFolder of the user's data folder, created when missing.
    DesktopVorFileSystem(const std::string& archiveName, const std::string& saveSubFolder);
    // Reads the index, the settings and opens the log, then registers as
    // fileSystem; without a readable archive (missing, or its index claims
    // more bytes than the file has) it does none of that.
    explicit DesktopVorFileSystem(const Location& location);
    ~DesktopVorFileSystem() override;

    DesktopVorFileSystem(const DesktopVorFileSystem&) = delete;
    DesktopVorFileSystem& operator=(const DesktopVorFileSystem&) = delete;

    std::string getFile(const std::string& name, const std::string& extension) override;
    FILE* openFile(const std::string& name, const std::string& extension) override;
    std::uint32_t seekFile(FILE* handle, const std::string& name, const std::string& extension) override;
    std::uint32_t getFileSize(const std::string& name, const std::string& extension) override;
    int getFileType(const std::string& name) override;
    void saveState(const std::string& name, State& state) override;
    State loadState(const std::string& name) override;
    State& getSettings() override;
    void saveSettings() override;

    // The log file's stream; null when it was not opened.
    std::ostream* getLogStream() override { return logStream.get(); }

    const std::string& getArchivePath() const { return archivePath; }
    // The log file's path; empty when it could not be opened.
    std::string getLogPath() const;

private:
    // Fills the index; gives the names of the records that were dropped
    // because their bytes lie past the end of the archive, or nothing when
    // the index itself claims to run past it (a damaged archive).
    std::optional<std::vector<std::string>> readIndex(FILE* archive);
    // Stamps "savegame_seconds" into state, then replaces the file
    // name + extension in the save folder. A name that is not a plain file
    // name writes nothing; every failure is logged.
    void writeStateFile(const std::string& name, State& state, const std::string& extension);
    // The State in that file; the empty State when it is missing, unreadable
    // or its name is not a plain file name.
    State readStateFile(const std::string& name, const std::string& extension);
    // The entry of that name; logs and gives null when there is none.
    const VorData* find(const std::string& name) const;

    std::string archivePath;
    std::string saveFolder;
    std::unordered_map<std::string, VorData> index;
    State settings;
    std::unique_ptr<std::ofstream> logStream;
};

} // namespace vorel
