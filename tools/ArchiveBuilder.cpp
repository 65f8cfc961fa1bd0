#include "tools/ArchiveBuilder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include <webp/decode.h>

#include "data/Json.h"

namespace vorel {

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

ArchiveWriter ArchiveBuilder::pack(const std::filesystem::path& sourceDir) const {
    ArchiveWriter writer;
    std::map<std::string, std::filesystem::path> named;
    for (const std::filesystem::path& file : sourceFiles(sourceDir, warnings)) {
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
            throw;
        } catch (const std::exception& failure) {
            throw sourceError(file, failure.what());
        }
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

// Adds the source files below folder to files; ancestors are the real paths
// of folder and the folders above it.
void addSourceFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& ancestors,
                    std::vector<std::filesystem::path>& files, std::ostream& warnings) {
    std::error_code error;
    std::filesystem::directory_iterator items(folder, error);
    for (; !error && items != std::filesystem::directory_iterator(); items.increment(error)) {
        const std::filesystem::directory_entry& item = *items;
        if (item.path().filename().string().starts_with("."))
            continue;
        std::error_code statusError;
        const std::filesystem::file_type type = item.status(statusError).type();
        if (type == std::filesystem::file_type::none)
            throw sourceError(item.path(), "cannot read what it is: " + statusError.message());
        // A link that leads nowhere is listed, so that reading it reports it.
        if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::not_found) {
            files.push_back(item.path());
            continue;
        }
        if (type != std::filesystem::file_type::directory) {
            warnings << item.path().string() << ": warning: neither a file nor a folder; it is not packed\n";
            continue;
        }
        const std::filesystem::path real = std::filesystem::canonical(item.path());
        if (std::find(ancestors.begin(), ancestors.end(), real) != ancestors.end()) {
            warnings << item.path().string() << ": warning: the link leads to a folder that contains it; "
                     << "it is not followed\n";
            continue;
        }
        ancestors.push_back(real);
        addSourceFiles(item.path(), ancestors, files, warnings);
        ancestors.pop_back();
    }
    if (error)
        throw sourceError(folder, "cannot read the folder: " + error.message());
}

} // namespace

std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& sourceDir, std::ostream& warnings) {
    std::error_code error;
    if (!std::filesystem::is_directory(sourceDir, error))
        throw sourceError(sourceDir, "not a folder");
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> ancestors{std::filesystem::canonical(sourceDir)};
    addSourceFiles(sourceDir, ancestors, files, warnings);
    std::sort(files.begin(), files.end());
    return files;
}

std::filesystem::path sourcePath(const std::filesystem::path& file, const std::filesystem::path& sourceDir) {
    return file.lexically_relative(sourceDir);
}

std::string readSourceFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw sourceError(file, "cannot open the file");
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw sourceError(file, "cannot read the file");
    return bytes;
}

ArchiveError sourceError(const std::filesystem::path& file, const std::string& text) {
    return ArchiveError(file.string() + ": error: " + text);
}

std::optional<PackedFile> ArchiveBuilder::packJson(const std::filesystem::path& file) {
    std::string text = readSourceFile(file);
    try {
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
    if (bytes.compare(0, signature.size(), signature) != 0)
        throw sourceError(file, "not a PNG picture");
    return PackedFile{std::move(bytes), pngType};
}

std::optional<PackedFile> ArchiveBuilder::packWebp(const std::filesystem::path& file) {
    std::string bytes = readSourceFile(file);
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &features) != VP8_STATUS_OK)
        throw sourceError(file, "not a WebP picture");
    std::uint8_t type = features.has_alpha ? webpAlphaType : webpOpaqueType;
    return PackedFile{std::move(bytes), type};
}

std::optional<PackedFile> ArchiveBuilder::packStored(const std::filesystem::path& file) {
    return PackedFile{readSourceFile(file), otherType};
}

} // namespace vorel
