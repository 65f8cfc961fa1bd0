/*
 * Checks FileBinaryStream reading a zlib-compressed entry that is embedded in a file. EntryFile
 * writes "head", the entry and then "tail" into a temporary file and leaves the position at the
 * entry. The stream gets that file and the entry's compressed size, and Read hands back inflated
 * bytes, a negative result meaning failure. Further tests cover zero-length reads, reads past the
 * end, damaged entries, and Write collecting bytes into data().
 */
#include "script/FileBinaryStream.h"
#include "tools/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vorel {
namespace {

// A file holding the entry between other bytes, positioned at the entry.
class EntryFile {
public:
    // The unique_ptr deleter is fclose, so the temporary file is closed when the EntryFile goes
    // away.
    explicit EntryFile(const std::string& entry) : file(std::tmpfile(), &std::fclose)
    {
        const std::string bytes = "head" + entry + "tail";
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
        // Offset 4 skips the four bytes of "head", leaving the file where the stream expects its
        // entry to start.
        std::fseek(file.get(), 4, SEEK_SET);
    }
    FILE* get() const { return file.get(); }

private:
    std::unique_ptr<FILE, int (*)(FILE*)> file;
};

// Bytes i × 7 mod 251 repeat only every 251 bytes, so a read that resumes at the wrong offset
// gives different data.
std::string pattern(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 7 % 251);
    return data;
}

TEST(FileBinaryStreamTest, ReadsContinueWhereTheLastOneStopped)
{
    const std::string data = pattern(40000);
    const std::string entry = zlibCompress(data);
    EntryFile file(entry);
    FileBinaryStream stream(file.get(), static_cast<unsigned>(entry.size()));
    // Splitting after 10 bytes makes the second read resume in the middle of the inflated data.
    std::string first(10, '\0'), rest(data.size() - 10, '\0');
    EXPECT_GE(stream.Read(first.data(), 10), 0);
    EXPECT_GE(stream.Read(rest.data(), static_cast<unsigned>(rest.size())), 0);
    EXPECT_EQ(first + rest, data);
}

TEST(FileBinaryStreamTest, ReadingNothingInflatesNothing)
{
    const std::string entry = zlibCompress("byte code");
    EntryFile file(entry);
    FileBinaryStream stream(file.get(), static_cast<unsigned>(entry.size()));
    EXPECT_EQ(stream.Read(nullptr, 0), 0);
    // The position is still 4, so a zero-length read did not touch the file, and data() stays
    // empty.
    EXPECT_EQ(std::ftell(file.get()), 4);
    EXPECT_TRUE(stream.data().empty());
}

TEST(FileBinaryStreamTest, ReadingPastTheEndFailsWithoutLeavingTheData)
{
    const std::string entry = zlibCompress("byte code");
    EntryFile file(entry);
    FileBinaryStream stream(file.get(), static_cast<unsigned>(entry.size()));
    std::string out(20, 'x');
    // Asking for 20 of the 9 bytes fails and zero-fills the buffer. The 9 bytes can still be read
    // in full afterwards, and one byte more then fails.
    EXPECT_LT(stream.Read(out.data(), 20), 0);
    EXPECT_EQ(out, std::string(20, '\0'));
    EXPECT_GE(stream.Read(out.data(), 9), 0);
    EXPECT_EQ(out.substr(0, 9), "byte code");
    EXPECT_LT(stream.Read(out.data(), 1), 0);
}

TEST(FileBinaryStreamTest, DamagedEntriesGiveNothing)
{
    const std::string whole = zlibCompress(pattern(1000));
    struct Case {
        const char* name;
        std::string entry;
        unsigned size;
    };
    // The cases are text that is no zlib stream, a stream with the bytes after its first two
    // overwritten, and a size running 100 bytes past the entry, where only "tail" follows.
    const Case cases[] = {
        {"not zlib", "this is no zlib stream", 22},
        {"corrupt", whole.substr(0, 2) + std::string(whole.size() - 2, '\x55'), static_cast<unsigned>(whole.size())},
        {"beyond the file", whole, static_cast<unsigned>(whole.size() + 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFile file(c.entry);
        FileBinaryStream stream(file.get(), c.size);
        std::string out(4, 'x');
        EXPECT_LT(stream.Read(out.data(), 4), 0);
        EXPECT_EQ(out, std::string(4, '\0'));
        EXPECT_TRUE(stream.data().empty());
    }
}

TEST(FileBinaryStreamTest, WritesCollectTheBytes)
{
    // Writing needs no file: a null file with size 0 is enough, and a zero-length write adds
    // nothing.
    FileBinaryStream stream(nullptr, 0);
    stream.Write("byte", 4);
    stream.Write(nullptr, 0);
    stream.Write(" code", 5);
    EXPECT_EQ(std::string(stream.data().begin(), stream.data().end()), "byte code");
}

} // namespace
} // namespace vorel
