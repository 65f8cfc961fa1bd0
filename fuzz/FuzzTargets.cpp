/*
 * Holds the fixed table of fuzz targets and finds one by name; only png and webp are marked as
 * needing a window.
 */
#include "fuzz/FuzzTargets.h"

namespace vorel::fuzz {

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"archive", archive},     {"state", state}, {"room", room},     {"animation", animation},
        {"texts", texts},         {"png", png, true}, {"webp", webp, true}, {"vorbis", vorbis},
        {"theora", theora},
    };
    return all;
}

const Target* findTarget(std::string_view name) {
    // A linear search; the returned pointer stays valid because the table is a static that never
    // changes.
    for (const Target& target : targets()) {
        if (name == target.name)
            return &target;
    }
    return nullptr;
}

} // namespace vorel::fuzz
