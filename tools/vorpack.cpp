// vorpack SOURCE_DIR OUT.vor: packs a folder of game sources into an archive.

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>

#include "tools/ArchiveBuilder.h"
#include "tools/ScriptPacker.h"

// Returns 2 on a wrong argument count, 1 when packing or writing throws, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: vorpack SOURCE_DIR OUT.vor\n"
                     "Packs every file below SOURCE_DIR into the archive OUT.vor. An entry is named\n"
                     "after its path below SOURCE_DIR without the extension (fonts/baramond.ttf\n"
                     "becomes \"fonts/baramond\"). JSON documents (.json, .rom, .anm) are checked\n"
                     "and compressed; pictures (.png, .webp) and .ogg, .ogv and .ttf files are\n"
                     "stored as they are. AngelScript sources (.as) are compiled with their\n"
                     "#include files and their byte code is compressed; a script that another one\n"
                     "includes is no entry of its own. Files and folders whose names start with \".\"\n"
                     "are skipped; a file of any other kind, what is neither a file nor a folder\n"
                     "(a named pipe, a device), what lies on /proc or /sys, and a link to a folder\n"
                     "packed already are skipped with a warning.\n");
        return 2;
    }
    try {
        vorel::ArchiveBuilder builder;
        // The lambda below captures this shared pointer by value, so the script packer lives as
        // long as that lambda does; it is given the source folder and reports to std::cerr.
        auto scripts = std::make_shared<vorel::ScriptPacker>(argv[1], std::cerr);
        // Files ending in ".as" are handed to the script packer, whose result is returned to the
        // builder.
        builder.setPacker(".as", [scripts](const std::filesystem::path& file) { return scripts->pack(file); });
        builder.pack(argv[1]).write(argv[2]);
    } catch (const vorel::ArchiveError& error) {
        std::string text = error.what();
        // Archive errors are printed without a prefix, adding a newline only if the text lacks
        // one: "bad entry" gains "\n", while "bad entry\n" is printed unchanged.
        std::fprintf(stderr, "%s%s", text.c_str(), text.ends_with('\n') ? "" : "\n");
        return 1;
    } catch (const std::exception& error) {
        // Any other standard exception is reported with the "vorpack: error:" prefix.
        std::fprintf(stderr, "vorpack: error: %s\n", error.what());
        return 1;
    }
    return 0;
}
