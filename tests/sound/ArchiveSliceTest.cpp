/*
 * Tests ArchiveSlice, a window of start and size bytes into an open archive file. Seeks and tells
 * count from the window's start, while position holds the absolute file offset, and reads stop at
 * the window's end and return only whole items. The last test checks that oggPagesIntact accepts a
 * window only when it ends exactly on whole Ogg pages, and that the check puts the slice back
 * where it was.
 */
#include "sound/ArchiveSlice.h"

#include <gtest/gtest.h>

#include "tests/data/DataTestSupport.h"
#include "tests/sound/SoundTestSupport.h"

namespace vorel {
namespace {

// A slice over bytes 10 to 209 of a 300-byte file whose byte i is i mod 256.
class ArchiveSliceTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string bytes;
        for (int i = 0; i < 300; ++i)
            bytes.push_back(static_cast<char>(i));
        test::writeBytes(folder.file("archive"), bytes);
        slice.file = std::fopen(folder.file("archive").c_str(), "rb");
        ASSERT_NE(slice.file, nullptr);
        slice.start = 10;
        slice.size = 200;
        // Every test then starts at the window's first byte, absolute offset 10.
        seekArchiveSlice(&slice, 0, SEEK_SET);
    }
    void TearDown() override
    {
        if (slice.file)
            closeArchiveSlice(&slice);
    }

    test::TemporaryFolder folder;
    ArchiveSlice slice;
};

TEST_F(ArchiveSliceTest, ReadsNeverPassTheEntryEnd)
{
    unsigned char bytes[4096];
    ASSERT_EQ(seekArchiveSlice(&slice, 100, SEEK_SET), 0);
    // From relative 100 only 100 of the 200 bytes remain, so a 4096-byte request returns 100,
    // starting at file byte 110.
    EXPECT_EQ(readArchiveSlice(bytes, 1, 4096, &slice), 100u);
    EXPECT_EQ(bytes[0], 110);
    EXPECT_EQ(bytes[99], 209);
    // position is the absolute offset 10 + 200, while the tell is relative to the window and
    // equals its size.
    EXPECT_EQ(slice.position, 210u);
    EXPECT_EQ(tellArchiveSlice(&slice), 200);
    EXPECT_EQ(readArchiveSlice(bytes, 1, 10, &slice), 0u);

    // Only whole items: 7 bytes left are one item of 4.
    seekArchiveSlice(&slice, -7, SEEK_END);
    // Relative offset 193 leaves 7 bytes, which is one whole 4-byte item. The tell moves only by
    // the 4 bytes read, to 197, so the 3-byte remainder is not consumed.
    EXPECT_EQ(readArchiveSlice(bytes, 4, 10, &slice), 1u);
    EXPECT_EQ(bytes[0], 203);
    EXPECT_EQ(tellArchiveSlice(&slice), 197);
    // An item size of zero reads nothing.
    EXPECT_EQ(readArchiveSlice(bytes, 0, 10, &slice), 0u);
}

TEST_F(ArchiveSliceTest, SeeksAreRelativeToTheEntry)
{
    unsigned char byte = 0;
    seekArchiveSlice(&slice, 0, SEEK_END);
    // SEEK_END lands on start + size = 210, which is one past the window's last byte.
    EXPECT_EQ(slice.position, 210u);
    EXPECT_EQ(tellArchiveSlice(&slice), 200);

    seekArchiveSlice(&slice, 5, SEEK_SET);
    seekArchiveSlice(&slice, 3, SEEK_CUR);
    EXPECT_EQ(tellArchiveSlice(&slice), 8);
    ASSERT_EQ(readArchiveSlice(&byte, 1, 1, &slice), 1u);
    // 5 + 3 = relative 8, which is absolute 18, and the byte value equals its offset.
    EXPECT_EQ(byte, 18);
    seekArchiveSlice(&slice, -4, SEEK_CUR);
    ASSERT_EQ(readArchiveSlice(&byte, 1, 1, &slice), 1u);
    // After the read the relative offset is 9; going back 4 gives relative 5, absolute 15, and the
    // read leaves position at 16.
    EXPECT_EQ(byte, 15);
    EXPECT_EQ(slice.position, 16u);

    EXPECT_EQ(closeArchiveSlice(&slice), 0);
    // Closing clears file, so TearDown's check skips a second close.
    EXPECT_EQ(slice.file, nullptr);
}

TEST(OggPageCheck, CountsOnlyWholeGoodPagesOfTheEntryAndLeavesTheFileWhereItWas)
{
    const std::string ogg = test::encodeVorbis(test::tone(1.0, 22050, 1), 22050, 1);
    test::TemporaryFolder folder;
    test::writeBytes(folder.file("archive"), "0123456789" + ogg + "0123456789");
    // The aggregate fills start, size and file in that order, so the window is exactly the encoded
    // Ogg data between two 10-byte pads.
    ArchiveSlice slice{10, static_cast<std::uint32_t>(ogg.size()), std::fopen(folder.file("archive").c_str(), "rb")};
    ASSERT_NE(slice.file, nullptr);
    seekArchiveSlice(&slice, 100, SEEK_SET);
    EXPECT_TRUE(oggPagesIntact(slice));
    // The check must leave the window at relative 100, where it was before the call.
    EXPECT_EQ(tellArchiveSlice(&slice), 100);
    // One byte short cuts the last page; one byte over takes in a padding digit that is not a
    // page. Either way the check must fail.
    for (const std::uint32_t size : {slice.size - 1, slice.size + 1}) {
        ArchiveSlice other = slice;
        other.size = size;
        EXPECT_FALSE(oggPagesIntact(other)) << size;
    }
    closeArchiveSlice(&slice);
}

} // namespace
} // namespace vorel
