/*
 * Packs a folder of source files into an archive writer. The listing walks the folder tree first
 * and then the folders reached through links, entering each folder once by its device and inode,
 * and it leaves out hidden names, the kernel's pseudo file systems and anything that is neither
 * file nor folder, with a warning. Each file's extension picks a packer, which reads and checks
 * the file and gives its bytes and entry type, or nothing to leave the file out. Entry names must
 * not repeat. Every failure is thrown as an ArchiveError whose text starts with the file's path.
 */
#include "tools/ArchiveBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <webp/decode.h>

#include "data/Json.h"

namespace vorel {

// JSON-like files are checked and compressed, PNG and WebP pictures are checked and kept, and
// sound, video and font files are kept as they are; setPacker replaces any packer already set for
// an extension.
ArchiveBuilder::ArchiveBuilder(std::ostream& warnings) : warnings(warnings) {
    for (const char* extension : {".json", ".rom", ".anm"})
        setPacker(extension, packJson);
    setPacker(".png", packPng);
    setPacker(".webp", packWebp);
    for (const char* extension : {".ogg", ".ogv", ".ttf"})
        setPacker(extension, packStored);
}

void ArchiveBuilder::setPacker(const std::string& extension, Packer packer) {
    packers[extension] = std::move(packer);
}

// Files come in sorted path order. A name is the path below sourceDir without its last extension:
// data/videos/intro.ogv gives videos/intro, so a data/videos/intro.json would give the same name
// and stop the build, naming both files.
ArchiveWriter ArchiveBuilder::pack(const std::filesystem::path& sourceDir) const {
    ArchiveWriter writer;
    std::map<std::string, std::filesystem::path> named;
    for (const std::filesystem::path& file : sourceFiles(sourceDir, warnings)) {
        // extension() keeps the dot and the case, so a file ending in .PNG finds no packer and
        // only gets a warning.
        auto packer = packers.find(file.extension().string());
        if (packer == packers.end()) {
            warnings << file.string() << ": warning: no entry kind for the extension \""
                     << file.extension().string() << "\"; the file is not packed\n";
            continue;
        }
        std::optional<PackedFile> packed;
        try {
            packed = packer->second(file);
        } catch (const ArchiveError&) {
            // An ArchiveError already names the file, as packJson's line and column do, so it goes
            // on unchanged; any other failure is turned into one that names the file.
            throw;
        } catch (const std::exception& failure) {
            throw sourceError(file, failure.what());
        }
        // A packer may give nothing, which leaves the file out without a warning.
        if (!packed)
            continue;
        std::string name = sourcePath(file, sourceDir).replace_extension().generic_string();
        auto [previous, isNew] = named.emplace(name, file);
        if (!isNew)
            throw sourceError(file, "entry name \"" + name + "\" is taken by " + previous->second.string());
        writer.add({name, std::move(packed->data), packed->type});
    }
    return writer;
}

namespace {

// Names the kernel's pseudo file system that holds path (proc, sysfs): they
// hold no game data, some of their files never end, and their links lead all
// over the system. Empty for any other file system, or when it cannot be told.
std::string kernelFileSystem(const std::filesystem::path& path) {
    // When statfs fails the answer is empty, so the walk goes on and stat or open reports the
    // path.
    struct statfs system{};
    if (statfs(path.c_str(), &system) != 0)
        return {};
    switch (system.f_type) {
    case PROC_SUPER_MAGIC:
        return "proc";
    case SYSFS_MAGIC:
        return "sysfs";
    default:
        return {};
    }
}

// Lists the source files below a folder. Each folder is entered at most once,
// known by its device and inode, so that no web of links makes the walk
// explode: the folder tree itself first, then the linked folders, in the
// order found, so every folder keeps its own name where it has one.
class SourceListing {
public:
    explicit SourceListing(std::ostream& warnings) : warnings(warnings) {}

    // Entering a folder can add linked folders, so the loop goes by index rather than by an
    // iterator that push_back could invalidate, and it ends only once no new ones appear.
    std::vector<std::filesystem::path> list(const std::filesystem::path& sourceDir) {
        enter(sourceDir);
        for (std::size_t i = 0; i < linkedFolders.size(); ++i)
            enter(linkedFolders[i]);
        std::sort(files.begin(), files.end());
        return std::move(files);
    }

private:
    void enter(const std::filesystem::path& folder) {
        const std::string system = kernelFileSystem(folder);
        if (!system.empty()) {
            skipOnKernelFileSystem(folder, system);
            return;
        }
        struct stat status{};
        // stat follows links, so a linked folder and its target share a device and inode, and the
        // target is entered once.
        if (stat(folder.c_str(), &status) != 0)
            throw sourceError(folder, std::string("cannot read the folder: ") + std::strerror(errno));
        const auto [before, isNew] = entered.emplace(std::pair(status.st_dev, status.st_ino), folder);
        // A folder entered as src/a and reached again as src/a/b/loop lies below its first path
        // (b/loop), which makes a loop; reached as src/x, the relative path starts with .., so the
        // folder is already packed under its other name.
        if (!isNew) {
            const std::filesystem::path below = folder.lexically_relative(before->second);
            if (!below.empty() && *below.begin() != "..")
                warnings << folder.string() << ": warning: the link leads to a folder that contains it; "
                         << "it is not followed\n";
            else
                warnings << folder.string() << ": warning: the link leads to a folder packed as "
                         << before->second.string() << "; it is not followed\n";
            return;
        }
        std::vector<std::filesystem::directory_entry> items;
        std::error_code error;
        std::filesystem::directory_iterator listed(folder, error);
        // The error_code form stops at the first failure, which is then reported with the folder's
        // path instead of leaving as an exception.
        for (; !error && listed != std::filesystem::directory_iterator(); listed.increment(error))
            items.push_back(*listed);
        if (error)
            throw sourceError(folder, "cannot read the folder: " + error.message());
        // Sorting makes the walk, and so the order of the linked folders, independent of the order
        // in which the system lists items.
        std::sort(items.begin(), items.end());
        for (const std::filesystem::directory_entry& item : items)
            add(item);
    }

    void add(const std::filesystem::directory_entry& item) {
        // Names starting with a dot are left out, hidden files and folders alike.
        if (item.path().filename().string().starts_with("."))
            return;
        std::error_code statusError;
        // status follows links; none means the item could not be read at all, while not_found
        // means a link that leads nowhere.
        const std::filesystem::file_type type = item.status(statusError).type();
        if (type == std::filesystem::file_type::none)
            throw sourceError(item.path(), "cannot read what it is: " + statusError.message());
        if (type == std::filesystem::file_type::directory) {
            std::error_code linkError;
            // A link to a folder waits until the tree's own folders are done; when it cannot be
            // told whether the item is a link, the folder is entered at once.
            if (item.is_symlink(linkError))
                linkedFolders.push_back(item.path());
            else
                enter(item.path());
            return;
        }
        // Named pipes, sockets and devices get a warning and are left out.
        if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found) {
            warnings << item.path().string() << ": warning: neither a file nor a folder; it is not packed\n";
            return;
        }
        const std::string system = kernelFileSystem(item.path());
        if (!system.empty()) {
            skipOnKernelFileSystem(item.path(), system);
            return;
        }
        // A link that leads nowhere is listed, so that reading it reports it.
        files.push_back(item.path());
    }

    void skipOnKernelFileSystem(const std::filesystem::path& path, const std::string& system) {
        warnings << path.string() << ": warning: on the kernel's " << system
                 << " file system, which holds no game data; it is not packed\n";
    }

    std::ostream& warnings;
    std::vector<std::filesystem::path> files;
    // Folders reached through links, entered after the folder tree.
    std::vector<std::filesystem::path> linkedFolders;
    // The path each folder was entered as, by device and inode.
    std::map<std::pair<dev_t, ino_t>, std::filesystem::path> entered;
};

// Closes a file descriptor when it goes.
struct Descriptor {
    // A failed open leaves -1, which is not closed.
    ~Descriptor() {
        if (number >= 0)
            ::close(number);
    }
    int number;
};

} // namespace

std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& sourceDir, std::ostream& warnings) {
    std::error_code error;
    // is_directory also gives false on an error, so a missing or unreadable sourceDir is reported
    // as not a folder.
    if (!std::filesystem::is_directory(sourceDir, error))
        throw sourceError(sourceDir, "not a folder");
    return SourceListing(warnings).list(sourceDir);
}

std::filesystem::path sourcePath(const std::filesystem::path& file, const std::filesystem::path& sourceDir) {
    // Lexical only: no file is touched, and paths through a link stay below sourceDir because they
    // were found by walking it.
    return file.lexically_relative(sourceDir);
}

std::string readSourceFile(const std::filesystem::path& file) {
    // Opened without waiting and checked once open: a named pipe or a device
    // put in the file's place after the listing would block for ever.
    const Descriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (in.number < 0)
        throw sourceError(file, std::string("cannot open the file: ") + std::strerror(errno));
    struct stat status{};
    if (fstat(in.number, &status) != 0)
        throw sourceError(file, std::string("cannot read the file: ") + std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw sourceError(file, "not a file any more (a named pipe or a device took its place); it is not read");
    std::string bytes;
    char buffer[65536];
    for (;;) {
        // A read cut short by a signal (EINTR) is tried again; a count of 0 means the end of the
        // file.
        const ssize_t count = ::read(in.number, buffer, sizeof buffer);
        if (count == 0)
            return bytes;
        if (count < 0 && errno != EINTR)
            throw sourceError(file, std::string("cannot read the file: ") + std::strerror(errno));
        if (count > 0)
            bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

// Gives errors the form path: error: text, for example data/a.png: error: not a PNG picture.
ArchiveError sourceError(const std::filesystem::path& file, const std::string& text) {
    return ArchiveError(file.string() + ": error: " + text);
}

std::optional<PackedFile> ArchiveBuilder::packJson(const std::filesystem::path& file) {
    std::string text = readSourceFile(file);
    try {
        // The text is parsed only to check it; what is packed is the original text compressed with
        // zlib, and a parse error gives the path with its line and column.
        parseJson(text);
    } catch (const JsonError& error) {
        throw ArchiveError(file.string() + ":" + std::to_string(error.line()) + ":" + std::to_string(error.column()) +
                           ": error: " + error.fault());
    }
    return PackedFile{zlibCompress(text), otherType};
}

std::optional<PackedFile> ArchiveBuilder::packPng(const std::filesystem::path& file) {
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    std::string bytes = readSourceFile(file);
    // compare takes at most as many bytes as the file has, so a file shorter than the 8-byte
    // signature fails as not a PNG picture.
    if (bytes.compare(0, signature.size(), signature) != 0)
        throw sourceError(file, "not a PNG picture");
    return PackedFile{std::move(bytes), pngType};
}

std::optional<PackedFile> ArchiveBuilder::packWebp(const std::filesystem::path& file) {
    std::string bytes = readSourceFile(file);
    WebPBitstreamFeatures features;
    // WebPGetFeatures reads only the header; its alpha flag picks between the two WebP entry
    // types.
    if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &features) != VP8_STATUS_OK)
        throw sourceError(file, "not a WebP picture");
    std::uint8_t type = features.has_alpha ? webpAlphaType : webpOpaqueType;
    return PackedFile{std::move(bytes), type};
}

std::optional<PackedFile> ArchiveBuilder::packStored(const std::filesystem::path& file) {
    // Kept byte for byte, with the other type.
    return PackedFile{readSourceFile(file), otherType};
}

} // namespace vorel
