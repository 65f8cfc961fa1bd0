#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/StateFile.h"
#include "data/Texts.h"
#include "fuzz/FuzzSupport.h"
#include "tools/ArchiveWriter.h"

namespace vorel::fuzz {

namespace {

// The names of the first records laid out after the index end, and one name
// that is not there.
std::vector<std::string> someNames(const std::string& archive) {
    std::vector<std::string> names{"missing"};
    for (std::size_t at = 4; names.size() < 9 && at + 2 <= archive.size();) {
        const std::size_t length = std::size_t(std::uint8_t(archive[at])) << 8 | std::uint8_t(archive[at + 1]);
        names.push_back(archive.substr(at + 2, length));
        at += 2 + length + 9;
    }
    return names;
}

} // namespace

void archive(Input input) {
    const std::string bytes = bytesOf(input);
    auto files = fileSystemOver(bytes);
    for (const std::string& name : someNames(bytes)) {
        files->getFile(name, "json");
        files->getFileType(name);
        // Every entry the index keeps lies inside the archive, so readers may
        // take its whole size at once.
        const std::uint32_t size = files->getFileSize(name, "png");
        if (size > bytes.size())
            std::abort();
        if (FILE* handle = files->openFile(name, "ogg")) {
            std::string entry(files->seekFile(handle, name, "png"), '\0');
            if (std::fread(entry.data(), 1, entry.size(), handle) != entry.size())
                std::abort();
            std::fclose(handle);
        }
    }
}

void state(Input input) {
    const std::string bytes = bytesOf(input);
    decodeStateFile(bytes);
    const State read(bytes);
    // Everything but the floats (written with six decimals) comes back as it was.
    const State back = decodeStateFile(*encodeStateFile(read));
    if (back.ints != read.ints || back.longs != read.longs || back.bools != read.bools ||
        back.strings != read.strings || back.inventory != read.inventory)
        std::abort();
}

void texts(Input input) {
    auto files = archiveWith("t", zlibCompress(bytesOf(input)), 0);
    try {
        Texts::load("t", "en");
    } catch (const std::invalid_argument&) {
    }
    Texts::getText("a");
}

} // namespace vorel::fuzz
