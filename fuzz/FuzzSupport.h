#pragma once
// What the fuzz targets share: a quiet log, a private scratch folder and the
// real file system over an archive that holds the input as one entry.

#include <cstdint>
#include <memory>
#include <string>

#include "data/DesktopVorFileSystem.h"
#include "fuzz/FuzzTargets.h"

namespace vorel::fuzz {

// The input's bytes.
std::string bytesOf(Input input);

// Checksums fixed where the input's chunks or pages hold them, so that
// mutations reach past the checks of the decoder: the CRC of every PNG chunk,
// and of every Ogg page. Inputs of odd length stay as they are, so damaged
// checksums are read too.
std::string withPngChecksums(Input input);
std::string withOggChecksums(Input input);

// Installs a log that drops every line (once; stays for the process).
void quietLog();

// The real file system over data.vor in a folder of this process's own,
// rewritten in place to hold those bytes (so that handles the engine keeps
// open on it read them); registered as fileSystem for its lifetime.
std::unique_ptr<DesktopVorFileSystem> fileSystemOver(const std::string& archive);

// The same over an archive of one entry.
std::unique_ptr<DesktopVorFileSystem> archiveWith(const std::string& name, const std::string& data,
                                                  std::uint8_t type);

} // namespace vorel::fuzz
