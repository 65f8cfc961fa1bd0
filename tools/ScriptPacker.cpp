/*
 * Packs each AngelScript source for the archive builder. The first pack call scans every .as file
 * of the folder for its #include lines, and a file that some script includes yields no entry.
 * Every other script is compiled by the ScriptCompiler, whose messages collect in a string stream.
 * Errors become an ArchiveError, warnings pass on to warnings, and the byte code is stored
 * zlib-compressed.
 */
#include "tools/ScriptPacker.h"

#include <regex>
#include <vector>

namespace vorel {

namespace {

// The sections that the script named section includes.
std::vector<std::string> includesOf(const std::filesystem::path& root, const std::string& section)
{
    // A quoted name after #include at the start of a line, with leading spaces allowed.
    static const std::regex includeLine(R"re(^\s*#include\s*"([^"]+)")re");
    std::vector<std::string> includes;
    std::istringstream source(readSourceFile(root / section));
    const std::filesystem::path folder = std::filesystem::path(section).parent_path();
    for (std::string line; std::getline(source, line);) {
        std::smatch match;
        if (std::regex_search(line, match, includeLine))
            includes.push_back((folder / match[1].str()).lexically_normal().generic_string());
    }
    return includes;
}

std::string sectionOf(const std::filesystem::path& root, const std::filesystem::path& file)
{
    return sourcePath(file, root).generic_string();
}

} // namespace

// diagnostics is declared before compiler, so the stream exists when the compiler is given it.
ScriptPacker::ScriptPacker(const std::filesystem::path& sourceDir, std::ostream& warnings)
    : root(sourceDir), warnings(warnings), compiler(diagnostics)
{
}

const std::set<std::string>& ScriptPacker::includedSections()
{
    if (!included) {
        included.emplace();
        // The archive builder warns of the folder's faults.
        std::ostringstream folderWarnings;
        for (const std::filesystem::path& file : sourceFiles(root, folderWarnings)) {
            if (file.extension() == ".as") {
                for (const std::string& include : includesOf(root, sectionOf(root, file)))
                    included->insert(include);
            }
        }
    }
    return *included;
}

std::optional<PackedFile> ScriptPacker::pack(const std::filesystem::path& file)
{
    const std::string section = sectionOf(root, file);
    if (includedSections().contains(section))
        return std::nullopt;
    // Emptied for each script so that only its own messages are thrown or passed on.
    diagnostics.str("");
    std::vector<unsigned char> byteCode;
    const bool compiled = compiler.compile(root, section, byteCode);
    if (!compiled)
        throw ArchiveError(diagnostics.str());
    warnings << diagnostics.str();
    return PackedFile{zlibCompress(std::string(byteCode.begin(), byteCode.end())), ArchiveBuilder::otherType};
}

} // namespace vorel
