#pragma once
// Writes a canvas as a picture file: PNG through libpng, or lossless WebP
// through libwebp that keeps the colour of transparent pixels exactly.

#include "tools/Canvas.h"

#include <filesystem>

namespace vorel {

// Both throw ArchiveError naming the file when encoding or writing fails.
void writePng(const Canvas& canvas, const std::filesystem::path& file);
void writeWebp(const Canvas& canvas, const std::filesystem::path& file);

} // namespace vorel
