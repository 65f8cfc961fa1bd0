#pragma once
// Writes a generated file, creating its folder first.

#include <filesystem>
#include <string>

namespace vorel {

// Throws ArchiveError naming the file when it cannot be written.
void writeOutputFile(const std::filesystem::path& file, const std::string& bytes);

} // namespace vorel
