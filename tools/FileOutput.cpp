/*
 * Writes bytes to a file, truncating any old one, after creating its parent folders; a failure to
 * create them shows only when the write then fails.
 */
#include "tools/FileOutput.h"

#include "tools/ArchiveWriter.h"

#include <fstream>

namespace vorel {

void writeOutputFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream output(file, std::ios::binary | std::ios::trunc);
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!output.flush())
        throw ArchiveError(file.string() + ": could not write the file");
}

} // namespace vorel
