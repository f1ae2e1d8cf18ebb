/*
 * Checks the emulated flash through its public calls: the old firmware it starts with, programming
 * that can only clear bits, erasing to 0xFF, ranges at and beyond the end, and how many bytes it
 * has to store. Each test builds its own NorFlash, so none depends on another. Offsets are written
 * relative to PAGE to place ranges inside a page, against its edge or across a boundary.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "FlashBytes.h"
#include "emulator/NorFlash.h"

namespace emulator {
namespace {

constexpr std::uint32_t PAGE = NorFlash::PAGE_BYTES;

TEST(NorFlash, StartsWithTheSameOldFirmwareEveryTime)
{
    const NorFlash first(4 * PAGE);
    const NorFlash second(4 * PAGE);
    const std::vector<std::uint8_t> content = first.Read(0, 4 * PAGE);
    EXPECT_EQ(content, second.Read(0, 4 * PAGE));
    // Two blank flashes would be equal as well, so more than three of the four pages' worth of
    // bytes must differ from 0xFF.
    EXPECT_GT(std::count_if(content.begin(), content.end(), [](std::uint8_t b) { return b != 0xFF; }), 3 * PAGE);
    // Any slice reads as the same bytes as the whole.
    EXPECT_EQ(first.Read(PAGE - 5, 10),
              std::vector<std::uint8_t>(content.begin() + PAGE - 5, content.begin() + PAGE + 5));
}

TEST(NorFlash, ProgrammingWithoutEraseOnlyClearsBits)
{
    NorFlash flash(4 * PAGE);
    // 20 bytes on each side of the first page boundary.
    const std::vector<std::uint8_t> old = flash.Read(PAGE - 20, 40);
    const std::vector<std::uint8_t> data = Counting(40, 1, 7);
    ASSERT_TRUE(flash.Program(PAGE - 20, data));
    const std::vector<std::uint8_t> read = flash.Read(PAGE - 20, 40);
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(read[i], old[i] & data[i]) << i;
    // If the old bytes had every bit of data set, the AND would equal data and the loop could not
    // tell clearing bits from overwriting.
    EXPECT_NE(read, data);
}

TEST(NorFlash, EraseThenProgramReadsBackTheData)
{
    NorFlash flash(4 * PAGE);
    flash.Erase(0, 4 * PAGE);
    EXPECT_EQ(flash.Read(0, 4 * PAGE), Erased(4 * PAGE));
    const std::vector<std::uint8_t> data = Counting(3000, 1, 7);
    ASSERT_TRUE(flash.Program(PAGE + 2000, data)); // across a page boundary
    EXPECT_EQ(flash.Read(PAGE + 2000, 3000), data);
    // The ten bytes just before the data, and below the ten just after it (2000 + 3000 = 5000),
    // must still be erased.
    EXPECT_EQ(flash.Read(PAGE + 1990, 10), Erased(10));
    EXPECT_EQ(flash.Read(PAGE + 5000, 10), Erased(10));

    // The first erase met old firmware; this one meets programmed pages.
    flash.Erase(0, 4 * PAGE);
    EXPECT_EQ(flash.Read(0, 4 * PAGE), Erased(4 * PAGE));
}

TEST(NorFlash, PartialEraseLeavesTheRestOfThePage)
{
    struct Range {
        std::uint32_t offset;
        std::uint32_t length;
    };
    // Inside a page, at its start, at its end, 50 bytes on each side of a boundary, and a
    // page-long range starting 10 bytes in, which covers neither of its two pages whole.
    const Range ranges[] = {{100, 50}, {0, 50}, {PAGE - 50, 50}, {PAGE - 50, 100}, {PAGE + 10, PAGE}};
    for (const Range& range : ranges) {
        SCOPED_TRACE(testing::Message() << range.offset << "+" << range.length);
        NorFlash flash(3 * PAGE);
        const std::vector<std::uint8_t> before = flash.Read(0, 3 * PAGE);
        flash.Erase(range.offset, range.length);
        const std::vector<std::uint8_t> after = flash.Read(0, 3 * PAGE);
        for (std::uint32_t i = 0; i < after.size(); ++i) {
            const bool erased = i >= range.offset && i < range.offset + range.length;
            ASSERT_EQ(after[i], erased ? 0xFF : before[i]) << i;
        }
    }
}

TEST(NorFlash, ProgramOutsideTheFlashChangesNothing)
{
    NorFlash flash(PAGE);
    flash.Erase(0, PAGE);
    const std::vector<std::uint8_t> zeros(10, 0);
    EXPECT_FALSE(flash.Program(PAGE - 5, zeros));
    // In 32 bits 0xFFFFFFFB + 10 is 5, which would look like an end inside the flash.
    EXPECT_FALSE(flash.Program(0xFFFFFFFB, zeros)); // offset + length wraps around
    EXPECT_EQ(flash.Read(0, PAGE), Erased(PAGE));
    // Ending exactly at the last byte is allowed, and so is an empty write at the end offset.
    EXPECT_TRUE(flash.Program(PAGE - 10, zeros));
    EXPECT_TRUE(flash.Program(PAGE, {}));
}

TEST(NorFlash, ReadAndEraseAreCutOffAtTheEnd)
{
    // A size that is not a whole number of pages: the last page is partial.
    NorFlash flash(PAGE + 100);
    EXPECT_EQ(flash.Read(PAGE + 90, 50).size(), 10u);
    EXPECT_TRUE(flash.Read(PAGE + 100, 1).empty());
    EXPECT_TRUE(flash.Read(0xFFFFFFF0, 0x20).empty());
    // PAGE + 0xFFFFFFFF wraps to PAGE - 1, so the length has to be cut to the 100 bytes left. They
    // are the whole of the partial last page, which is why nothing is stored afterwards.
    flash.Erase(PAGE, 0xFFFFFFFF);
    EXPECT_EQ(flash.Read(PAGE, 100), Erased(100));
    EXPECT_EQ(flash.StoredBytes(), 0u);
    EXPECT_TRUE(flash.Contains(PAGE + 100, 0));
    EXPECT_FALSE(flash.Contains(PAGE + 100, 1));
    // 10 + 0xFFFFFFFF wraps to 9 and must still be refused.
    EXPECT_FALSE(flash.Contains(10, 0xFFFFFFFF));
}

TEST(NorFlash, StoresOnlyProgrammedPages)
{
    NorFlash flash(256 * PAGE);
    EXPECT_EQ(flash.StoredBytes(), 0u);
    flash.Erase(0, 256 * PAGE);
    EXPECT_EQ(flash.StoredBytes(), 0u);
    // Programming 0xFF changes no bit, so the page needs no storage.
    ASSERT_TRUE(flash.Program(0, Erased(3 * PAGE)));
    EXPECT_EQ(flash.StoredBytes(), 0u);

    // One zero lands on the last byte of page 0 and one on the first byte of page 1, so two bytes
    // cost two stored pages.
    ASSERT_TRUE(flash.Program(PAGE - 1, std::vector<std::uint8_t>{0x00, 0x00}));
    EXPECT_EQ(flash.StoredBytes(), 2 * PAGE);
    flash.Erase(0, PAGE); // a whole page erased gives its storage back
    EXPECT_EQ(flash.StoredBytes(), PAGE);
    EXPECT_EQ(flash.Read(0, PAGE), Erased(PAGE));
}

TEST(NorFlash, PartialEraseOfOldFirmwareStoresThatPageOnly)
{
    NorFlash flash(256 * PAGE);
    // Untouched old firmware needs no storage and neither does an erased page, but a page that
    // mixes the two does.
    flash.Erase(200 * PAGE + 10, 10);
    EXPECT_EQ(flash.StoredBytes(), PAGE);
}

TEST(NorFlash, WeakCellsReadBackWithBitZeroFlipped)
{
    NorFlash flash(2 * PAGE, {5, PAGE + 7});
    flash.Erase(0, 2 * PAGE);
    std::vector<std::uint8_t> expected = Erased(2 * PAGE);
    expected[5] = 0xFE;
    expected[PAGE + 7] = 0xFE;
    EXPECT_EQ(flash.Read(0, 2 * PAGE), expected);
    EXPECT_EQ(flash.Read(PAGE + 7, 1), std::vector<std::uint8_t>{0xFE});

    // Offset 5 is weak: 0x34 has bit 0 clear and reads as 0x35, while the erased 0xFF above read
    // as 0xFE. The bit is flipped, not forced to one value.
    ASSERT_TRUE(flash.Program(4, std::vector<std::uint8_t>{0x12, 0x34}));
    EXPECT_EQ(flash.Read(4, 2), (std::vector<std::uint8_t>{0x12, 0x35}));
}

} // namespace
} // namespace emulator
