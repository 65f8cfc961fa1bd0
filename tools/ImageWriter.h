#pragma once
// Writes a canvas as a picture file: PNG through libpng, or lossless WebP
// through libwebp that keeps the colour of transparent pixels exactly.

#include "tools/Canvas.h"

#include <filesystem>
#include <string>

namespace vorel {

// Both throw ArchiveError naming the file when encoding or writing fails.
void writePng(const Canvas& canvas, const std::filesystem::path& file);
void writeWebp(const Canvas& canvas, const std::filesystem::path& file);

// The file's bytes; both throw ArchiveError naming `name` when encoding fails.
std::string encodePng(const Canvas& canvas, const std::string& name);
std::string encodeWebp(const Canvas& canvas, const std::string& name);

} // namespace vorel
