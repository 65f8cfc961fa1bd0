#include "data/DesktopVorFileSystem.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/ILog.h"
#include "data/Inflater.h"
#include "data/StateFile.h"
#include "platform/win32/Windows.h"

namespace vorel {

namespace {

constexpr std::size_t chunkSize = 16384;
constexpr std::uint32_t missingSeek = 0xFFFFFFFF;

void logLine(const std::string& line) {
    if (logger)
        logger->log(line);
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File openForReading(const std::string& path) {
    return File(std::fopen(path.c_str(), "rb"));
}

// The archive opened anew for an entry; when the system refuses, the line
// says why, and errno still does for the caller.
File openEntry(const std::string& archivePath, const std::string& name) {
    File file = openForReading(archivePath);
    if (!file) {
        const int error = errno;
        logLine("Could not open " + name + " (" + std::generic_category().message(error) + ")");
        errno = error;
    }
    return file;
}

// Reads a big-endian unsigned number of N bytes; false at the end of the file.
template <std::size_t N>
bool readBigEndian(FILE* file, std::uint32_t& value) {
    std::array<unsigned char, N> bytes;
    if (std::fread(bytes.data(), 1, N, file) != N)
        return false;
    value = 0;
    for (unsigned char byte : bytes)
        value = (value << 8) | byte;
    return true;
}

// Whether name is a plain file name; logs when it is not. A NUL byte would
// cut the path short at the system call.
bool usableStateFile(const std::string& name) {
    if (!name.empty() && name != "." && name != ".." &&
        name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos)
        return true;
    logLine("Invalid save name: " + name);
    return false;
}

// The whole file; none when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path) {
    File file = openForReading(path);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[chunkSize];
    std::size_t got;
    while ((got = std::fread(buffer, 1, chunkSize, file.get())) > 0)
        bytes.append(buffer, got);
    if (std::ferror(file.get()))
        return std::nullopt;
    return bytes;
}

// Writes bytes beside path, flushes them to the disk and renames them into
// place, so the old file stays whole until the new one is, even across a
// power loss.
bool replaceFile(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0 &&
                   _commit(fileno(file)) == 0;
    written = std::fclose(file) == 0 && written;
    std::error_code error;
    if (written)
        std::filesystem::rename(temporary, path, error);
    if (!written || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// The archive beside the executable, and the save folder, created when
// missing. A save folder that could not be made stays named, so that what
// fails to be written there says where; it is empty only when no data folder
// could be named at all.
DesktopVorFileSystem::Location locate(const std::string& archiveName, const std::string& saveSubFolder) {
    char executable[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, executable, MAX_PATH - 1);
    std::string folder = executable;
    std::size_t separator = folder.rfind('/');
    if (separator != std::string::npos)
        folder.erase(separator);
    char saveFolder[MAX_PATH] = {};
    SHGetFolderPathAndSubDirA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                              saveSubFolder.c_str(), saveFolder);
    return {folder + "/" + archiveName, saveFolder};
}

} // namespace

DesktopVorFileSystem::DesktopVorFileSystem(const std::string& archiveName, const std::string& saveSubFolder)
    : DesktopVorFileSystem(locate(archiveName, saveSubFolder)) {}

DesktopVorFileSystem::DesktopVorFileSystem(const Location& location)
    : archivePath(location.archivePath), saveFolder(location.saveFolder) {
    File archive = openForReading(archivePath);
    const std::optional<std::vector<std::string>> dropped = archive ? readIndex(archive.get()) : std::nullopt;
    archive.reset();
    if (!dropped) {
        logLine("Severe error! Could not open data.vor.");
        return;
    }
    settings = readStateFile("settings", ".cfg");
    if (!saveFolder.empty())
        logStream = std::make_unique<std::ofstream>(saveFolder + "/log.txt", std::ios::out | std::ios::trunc);
    fileSystem = this;
    logLine("Data directory: " + saveFolder + "\n");
    for (const std::string& name : *dropped)
        logLine("Archive entry " + name + " lies past the end of the archive.");
}

std::string DesktopVorFileSystem::getLogPath() const {
    return logStream && logStream->is_open() ? saveFolder + "/log.txt" : std::string();
}

DesktopVorFileSystem::~DesktopVorFileSystem() {
    if (fileSystem == this)
        fileSystem = nullptr;
    if (logStream)
        logStream->close();
}

std::optional<std::vector<std::string>> DesktopVorFileSystem::readIndex(FILE* archive) {
    std::vector<std::string> dropped;
    if (std::fseek(archive, 0, SEEK_END) != 0)
        return dropped;
    const std::uint64_t archiveSize = static_cast<std::uint64_t>(std::ftell(archive));
    std::rewind(archive);
    std::uint32_t indexEnd;
    if (!readBigEndian<4>(archive, indexEnd))
        return dropped;
    if (indexEnd > archiveSize)
        return std::nullopt;
    // A record cut off by the end of the file ends the index; the records
    // before it stay.
    for (std::uint32_t position = 4; position < indexEnd;) {
        std::uint32_t nameLength, offset, size, type;
        if (!readBigEndian<2>(archive, nameLength))
            return dropped;
        std::string name(nameLength, '\0');
        if (std::fread(name.data(), 1, nameLength, archive) != nameLength ||
            !readBigEndian<4>(archive, offset) || !readBigEndian<4>(archive, size) ||
            !readBigEndian<1>(archive, type))
            return dropped;
        position += 2 + nameLength + 9;
        // The first record of a name wins; one whose bytes the file cannot
        // hold is not taken.
        if (index.contains(name))
            continue;
        if (std::uint64_t{offset} + size > archiveSize)
            dropped.push_back(std::move(name));
        else
            index.emplace(std::move(name), VorData{offset, size, static_cast<std::int32_t>(type)});
    }
    return dropped;
}

const VorData* DesktopVorFileSystem::find(const std::string& name) const {
    auto found = index.find(name);
    if (found == index.end()) {
        logLine("Could not open " + name);
        return nullptr;
    }
    return &found->second;
}

std::string DesktopVorFileSystem::getFile(const std::string& name, const std::string&) {
    const VorData* entry = find(name);
    if (!entry)
        return {};
    File file = openEntry(archivePath, name);
    if (!file || std::fseek(file.get(), entry->offset, SEEK_SET) != 0)
        return {};
    Inflater inflater;
    std::string result;
    unsigned char in[chunkSize];
    std::uint32_t remaining = entry->size;
    // Reads stay inside the entry; an entry cut off by the end of the archive
    // gives what inflated from the bytes there are.
    while (remaining > 0 && !inflater.finished()) {
        std::size_t got = std::fread(in, 1, std::min<std::size_t>(chunkSize, remaining), file.get());
        if (std::ferror(file.get())) {
            logLine("Could not read " + name + " (" + std::generic_category().message(errno) + ")");
            return {};
        }
        if (got == 0)
            break;
        remaining -= static_cast<std::uint32_t>(got);
        if (!inflater.feed(in, got, result))
            return {};
    }
    return result;
}

FILE* DesktopVorFileSystem::openFile(const std::string& name, const std::string&) {
    const VorData* entry = find(name);
    if (!entry) {
        errno = ENOENT;
        return nullptr;
    }
    File file = openEntry(archivePath, name);
    if (file)
        std::fseek(file.get(), entry->offset, SEEK_SET);
    return file.release();
}

std::uint32_t DesktopVorFileSystem::seekFile(FILE* handle, const std::string& name, const std::string&) {
    const VorData* entry = find(name);
    if (!entry)
        return missingSeek;
    std::fseek(handle, entry->offset, SEEK_SET);
    return entry->size;
}

std::uint32_t DesktopVorFileSystem::getFileSize(const std::string& name, const std::string&) {
    const VorData* entry = find(name);
    return entry ? entry->size : 0;
}

int DesktopVorFileSystem::getFileType(const std::string& name) {
    const VorData* entry = find(name);
    return entry ? entry->type : missingEntryType;
}

void DesktopVorFileSystem::saveState(const std::string& name, State& state) {
    writeStateFile(name, state, ".sav");
}

State DesktopVorFileSystem::loadState(const std::string& name) {
    return readStateFile(name, ".sav");
}

State& DesktopVorFileSystem::getSettings() {
    return settings;
}

void DesktopVorFileSystem::saveSettings() {
    writeStateFile("settings", settings, ".cfg");
}

void DesktopVorFileSystem::writeStateFile(const std::string& name, State& state, const std::string& extension) {
    state.longs["savegame_seconds"] = static_cast<std::int32_t>(std::time(nullptr));
    if (!usableStateFile(name))
        return;
    std::string path = saveFolder + "/" + name + extension;
    std::optional<std::string> bytes = encodeStateFile(state);
    if (!bytes || saveFolder.empty() || !replaceFile(path, *bytes))
        logLine("Could not write " + path);
}

State DesktopVorFileSystem::readStateFile(const std::string& name, const std::string& extension) {
    if (!usableStateFile(name) || saveFolder.empty())
        return State();
    std::optional<std::string> bytes = readWholeFile(saveFolder + "/" + name + extension);
    return bytes ? decodeStateFile(std::move(*bytes)) : State();
}

} // namespace vorel
