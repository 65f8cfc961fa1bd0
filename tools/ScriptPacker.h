#pragma once
// The archive builder's packer of AngelScript sources: a script that another
// script of the folder includes is only a part of its includers and no entry;
// every other script is compiled and stored as a zlib stream of its byte code.
//
//     auto scripts = std::make_shared<vorel::ScriptPacker>(sourceDir, std::cerr);
//     builder.setPacker(".as", [scripts](const auto& file) { return scripts->pack(file); });

#include "tools/ArchiveBuilder.h"
#include "tools/ScriptCompiler.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace vorel {

class ScriptPacker {
public:
    // Warnings of scripts that compile go to warnings.
    ScriptPacker(const std::filesystem::path& sourceDir, std::ostream& warnings);

    // Throws ArchiveError with the compiler's errors when the script does not compile.
    std::optional<PackedFile> pack(const std::filesystem::path& file);

private:
    // The sections that some script of the folder includes, found on first use.
    const std::set<std::string>& includedSections();

    std::filesystem::path root;
    std::optional<std::set<std::string>> included;
    std::ostream& warnings;
    std::ostringstream diagnostics;
    ScriptCompiler compiler;
};

} // namespace vorel
