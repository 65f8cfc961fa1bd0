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
        files->getFileSize(name, "png");
        files->getFileType(name);
        if (FILE* handle = files->openFile(name, "ogg")) {
            files->seekFile(handle, name, "png");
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
