#pragma once
// Packs a folder of game sources into archive entries. Each kind of file,
// chosen by its extension, has a packer that turns the file into the entry's
// bytes and type byte; an entry's name is the file's path relative to the
// folder, with "/" between folders and without the extension, and a linked
// file or folder is named as the link is, not as its target. Files and
// folders whose names start with "." are no sources; a file of a kind without
// a packer, or what is neither a file nor a folder, is skipped with a warning.
//
//     vorel::ArchiveBuilder builder;
//     builder.setPacker(".as", compileScript);   // add or replace a kind
//     builder.pack("sample").write("data.vor");

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "tools/ArchiveWriter.h"

namespace vorel {

// An entry's bytes and type byte.
struct PackedFile {
    std::string data;
    std::uint8_t type = 0;
};

class ArchiveBuilder {
public:
    // Type bytes of pictures; every other entry gets otherType.
    static constexpr std::uint8_t pngType = 0;
    static constexpr std::uint8_t webpOpaqueType = 2;
    static constexpr std::uint8_t webpAlphaType = 3;
    static constexpr std::uint8_t otherType = 255;

    // Reads the whole file and gives the entry for it; none when the file is
    // used by others but is no entry itself. Throws ArchiveError (or any
    // std::exception) saying what is wrong with the file.
    using Packer = std::function<std::optional<PackedFile>(const std::filesystem::path& file)>;

    // With the packers of JSON documents (.json, .rom, .anm: checked, then
    // compressed), pictures (.png, .webp) and files stored as they are (.ogg,
    // .ogv, .ttf). Warnings go to warnings, one "FILE: warning: text" a line.
    explicit ArchiveBuilder(std::ostream& warnings = std::cerr);

    // Packs files with this extension (".as") with packer from now on.
    void setPacker(const std::string& extension, Packer packer);

    // Packs every source file below sourceDir, in order of their paths.
    // Throws ArchiveError naming the file for a packer's failure or two files
    // that give the same entry name.
    ArchiveWriter pack(const std::filesystem::path& sourceDir) const;

    // The packers of the standard kinds, for use by other packers.
    static std::optional<PackedFile> packJson(const std::filesystem::path& file);
    static std::optional<PackedFile> packPng(const std::filesystem::path& file);
    static std::optional<PackedFile> packWebp(const std::filesystem::path& file);
    static std::optional<PackedFile> packStored(const std::filesystem::path& file);

private:
    std::map<std::string, Packer> packers;
    std::ostream& warnings;
};

// The files below sourceDir, in order of their paths, leaving out files and
// folders whose names start with ".". Linked folders are listed like folders,
// every folder once; a link to a folder listed already, what lies on the
// kernel's proc or sysfs file system, and anything that is neither a file nor
// a folder (a named pipe, a device), is skipped with a warning. Throws
// ArchiveError naming a folder that cannot be read.
std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& sourceDir, std::ostream& warnings);

// The path of a file of sourceFiles below sourceDir, named through the links
// it was found through, not after their targets.
std::filesystem::path sourcePath(const std::filesystem::path& file, const std::filesystem::path& sourceDir);

// The whole file's bytes, read without waiting; throws ArchiveError when it
// cannot be read or is no longer a regular file.
std::string readSourceFile(const std::filesystem::path& file);

// An error about file: "FILE: error: text".
ArchiveError sourceError(const std::filesystem::path& file, const std::string& text);

} // namespace vorel
