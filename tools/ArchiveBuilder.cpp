#include "tools/ArchiveBuilder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include <webp/decode.h>

#include "data/Json.h"

namespace vorel {

ArchiveBuilder::ArchiveBuilder() {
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
    std::error_code error;
    if (!std::filesystem::is_directory(sourceDir, error))
        throw ArchiveError(sourceDir.string() + ": not a folder");
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(sourceDir)) {
        if (!item.is_directory())
            files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());

    ArchiveWriter writer;
    std::map<std::string, std::filesystem::path> named;
    for (const std::filesystem::path& file : files) {
        auto packer = packers.find(file.extension().string());
        if (packer == packers.end())
            throw ArchiveError(file.string() + ": no entry kind for the extension \"" +
                               file.extension().string() + "\"");
        std::optional<PackedFile> packed;
        try {
            packed = packer->second(file);
        } catch (const ArchiveError&) {
            throw;
        } catch (const std::exception& failure) {
            throw ArchiveError(file.string() + ": " + failure.what());
        }
        if (!packed)
            continue;
        std::string name = std::filesystem::relative(file, sourceDir).replace_extension().generic_string();
        auto [previous, isNew] = named.emplace(name, file);
        if (!isNew)
            throw ArchiveError(file.string() + ": entry name \"" + name + "\" is taken by " +
                               previous->second.string());
        writer.add({name, std::move(packed->data), packed->type});
    }
    return writer;
}

std::string readSourceFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ArchiveError(file.string() + ": cannot open the file");
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw ArchiveError(file.string() + ": cannot read the file");
    return bytes;
}

std::optional<PackedFile> ArchiveBuilder::packJson(const std::filesystem::path& file) {
    std::string text = readSourceFile(file);
    try {
        parseJson(text);
    } catch (const JsonError& error) {
        throw ArchiveError(file.string() + ": " + error.what());
    }
    return PackedFile{zlibCompress(text), otherType};
}

std::optional<PackedFile> ArchiveBuilder::packPng(const std::filesystem::path& file) {
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    std::string bytes = readSourceFile(file);
    if (bytes.compare(0, signature.size(), signature) != 0)
        throw ArchiveError(file.string() + ": not a PNG picture");
    return PackedFile{std::move(bytes), pngType};
}

std::optional<PackedFile> ArchiveBuilder::packWebp(const std::filesystem::path& file) {
    std::string bytes = readSourceFile(file);
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &features) != VP8_STATUS_OK)
        throw ArchiveError(file.string() + ": not a WebP picture");
    std::uint8_t type = features.has_alpha ? webpAlphaType : webpOpaqueType;
    return PackedFile{std::move(bytes), type};
}

std::optional<PackedFile> ArchiveBuilder::packStored(const std::filesystem::path& file) {
    return PackedFile{readSourceFile(file), otherType};
}

} // namespace vorel
