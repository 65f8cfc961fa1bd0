/*
 * Tests that DesktopLog appends each line, plus one line break, to the log stream of the global
 * fileSystem. They also check that it drops lines when fileSystem is null, falls back to stderr
 * while the stream is missing or failed, flushes every line, and keeps lines from concurrent
 * threads whole. LogOnlyFileSystem offers nothing but a log stream, which the fixture points at an
 * ostringstream. SetUp registers it as fileSystem and TearDown clears that global, so each test
 * starts registered and later tests never see a dangling pointer.
 */
#include "core/DesktopLog.h"

#include "data/IFileSystem.h"
#include "data/State.h"
#include "tests/data/DataTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A file system that only has a log stream.
class LogOnlyFileSystem : public vorel::IFileSystem {
public:
    // These return the same neutral values the archive file system gives for a missing entry: an
    // empty string, null, 0xFFFFFFFF, 0 and 10000.
    std::string getFile(const std::string&, const std::string&) override { return {}; }
    FILE* openFile(const std::string&, const std::string&) override { return nullptr; }
    std::uint32_t seekFile(FILE*, const std::string&, const std::string&) override { return 0xFFFFFFFF; }
    std::uint32_t getFileSize(const std::string&, const std::string&) override { return 0; }
    int getFileType(const std::string&) override { return 10000; }
    void saveState(const std::string&, vorel::State&) override {}
    vorel::State loadState(const std::string&) override { return {}; }
    vorel::State& getSettings() override { return settings; }
    void saveSettings() override {}
    std::ostream* getLogStream() override { return stream; }

    // Null until SetUp; tests set it to null or to another stream to reach the log's fallbacks.
    std::ostream* stream = nullptr;
    vorel::State settings;
};

class DesktopLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        files.stream = &text;
        fileSystem = &files;
    }
    void TearDown() override { fileSystem = nullptr; }

    std::ostringstream text;
    LogOnlyFileSystem files;
    vorel::DesktopLog log;
};

TEST_F(DesktopLogTest, WritesEachLineUnchangedFollowedByOneLineBreak)
{
    // A line that already ends in a newline still gets one more, which leaves an empty line in the
    // file. An embedded newline passes through unchanged, and an empty line gives just one line
    // break.
    log.log("Data directory: /home/x\n");
    log.log("first\nsecond");
    log.log("");
    log.log("Could not open rooms/hall");
    EXPECT_EQ(text.str(), "Data directory: /home/x\n\nfirst\nsecond\n\nCould not open rooms/hall\n");
}

TEST_F(DesktopLogTest, DropsLinesWithoutFileSystem)
{
    // With no registered file system the line goes nowhere, not even to stderr.
    fileSystem = nullptr;
    testing::internal::CaptureStderr();
    log.log("no file system");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(text.str(), "");
}

TEST_F(DesktopLogTest, WritesToStderrWhileTheLogFileCannotBeWritten)
{
    testing::internal::CaptureStderr();
    // With no stream, and then with a stream in fail state, lines go to stderr. Once the stream is
    // cleared the file takes lines again, and nothing written while it failed reaches it.
    files.stream = nullptr;
    log.log("no stream");
    files.stream = &text;
    text.setstate(std::ios::failbit);
    log.log("Could not write /data/e2e.sav");
    text.clear();
    log.log("healthy again");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no stream\nCould not write /data/e2e.sav\n");
    EXPECT_EQ(text.str(), "healthy again\n");
}

TEST_F(DesktopLogTest, FlushesEveryLineToTheFile)
{
    const vorel::test::TemporaryFolder folder;
    const std::string path = folder.file("log.txt");
    // The test never flushes this ofstream, so readBytes finding the line shows that log flushed
    // it.
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    files.stream = &file;
    log.log("one");
    EXPECT_EQ(vorel::test::readBytes(path), "one\n");
}

TEST_F(DesktopLogTest, LinesOfSeveralThreadsStayWhole)
{
    // Four jthreads each log 200 copies of a 200-character line and are joined as the block ends.
    // Every line read back must equal the whole line, and there must be 4 × 200 = 800 of them, so
    // no two writes interleaved.
    const std::string line(200, 'x');
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 200; ++i)
                    log.log(line);
            });
    }
    std::istringstream lines(text.str());
    int count = 0;
    for (std::string read; std::getline(lines, read); ++count)
        ASSERT_EQ(read, line);
    EXPECT_EQ(count, 800);
}

} // namespace
