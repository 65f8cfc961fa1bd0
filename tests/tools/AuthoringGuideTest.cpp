// The example game of the authors' guide and its recipes compile and pack as
// printed: every fenced block whose info string names a file
// ("```angelscript scripts/main.as") is written to that file of a game folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/data/DataTestSupport.h"

namespace vorel {
namespace {

// One file of the guide's example game: its path relative to the game folder, and the text of the
// fenced block that names it.
struct GuideFile {
    std::string path;
    std::string text;
};

// Walks the guide line by line. A fence line with a language word, a space and a path opens a
// file. Each later line is appended with its newline until a bare closing fence. Lines outside
// blocks and fences without a path are dropped. A path printed twice gives two entries, and the
// later one overwrites the earlier when written.
std::vector<GuideFile> guideFiles(const std::string& guide) {
    static const std::regex opening(R"(^```\w+ (\S+)$)");
    std::istringstream lines(test::readBytes(guide));
    std::vector<GuideFile> files;
    GuideFile* open = nullptr;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (open && line == "```")
            open = nullptr;
        else if (open)
            open->text += line + "\n";
        else if (std::regex_match(line, match, opening))
            open = &files.emplace_back(GuideFile{match[1].str(), {}});
    }
    return files;
}

TEST(AuthoringGuide, ExampleGameCompilesAndPacksWithoutAWord) {
    test::TemporaryFolder folder;
    const std::filesystem::path game = folder.path / "game";
    std::vector<std::string> scripts;
    for (const GuideFile& file : guideFiles(AUTHORING_GUIDE)) {
        std::filesystem::create_directories((game / file.path).parent_path());
        test::writeBytes((game / file.path).string(), file.text);
        if (file.path.ends_with(".as"))
            scripts.push_back(file.path);
    }
    // The order follows the order of the blocks in the guide, so moving a block in the guide
    // changes this list.
    ASSERT_EQ(scripts, (std::vector<std::string>{"scripts/rooms/walk.as", "scripts/cursor.as", "scripts/rooms/clicks.as",
                                                 "scripts/main.as", "scripts/rooms/yard.as"}));

    const std::string errors = (folder.path / "err").string();
    auto run = [&](const std::string& command) {
        // std::system gives a wait status, and WEXITSTATUS takes the exit code from it. Standard
        // error goes to one file that each run overwrites, so every check after a run reads only
        // that run's messages.
        return WEXITSTATUS(std::system((command + " 2>" + errors).c_str()));
    };
    for (const std::string& script : scripts) {
        // Each script is compiled on its own against the game folder into the same output file,
        // and the next run overwrites it.
        EXPECT_EQ(run(std::string(VORELC) + " --root " + game.string() + " " + script + " " +
                      (folder.path / "out.bas").string()),
                  0)
            << script;
        EXPECT_EQ(test::readBytes(errors), "") << script;
    }
    EXPECT_EQ(run(std::string(VORPACK) + " " + game.string() + " " + (folder.path / "data.vor").string()), 0);
    EXPECT_EQ(test::readBytes(errors), "");
}

} // namespace
} // namespace vorel
