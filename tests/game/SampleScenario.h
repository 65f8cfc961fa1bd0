#pragma once
// Packs a scenario over the sample game's assets, as staged by the build at
// SAMPLE_STAGE: the scenario's main script in place of the sample's scripts,
// and files of its own beside the assets.

#include "tests/data/DataTestSupport.h"
#include "tools/ArchiveBuilder.h"
#include "tools/ScriptPacker.h"

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace game_test {

// folder/data.vor; files maps a path below the game folder to its bytes.
inline std::filesystem::path packOverSample(const std::filesystem::path& folder, const std::string& mainScript,
                                            const std::map<std::string, std::string>& files)
{
    namespace fs = std::filesystem;
    const fs::path source = folder / "src";
    fs::copy(SAMPLE_STAGE, source, fs::copy_options::recursive);
    fs::remove_all(source / "scripts");
    fs::create_directories(source / "scripts");
    vorel::test::writeBytes(source / "scripts/main.as", mainScript);
    for (const auto& [path, bytes] : files)
        vorel::test::writeBytes(source / path, bytes);
    vorel::ArchiveBuilder builder;
    std::ostringstream warnings;
    auto scripts = std::make_shared<vorel::ScriptPacker>(source, warnings);
    builder.setPacker(".as", [scripts](const fs::path& file) { return scripts->pack(file); });
    const fs::path archive = folder / "data.vor";
    builder.pack(source).write(archive);
    return archive;
}

} // namespace game_test
