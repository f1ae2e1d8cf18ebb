/*
 * Checks that an opened firmware file gives back exactly the bytes it had at opening, in whatever
 * order they are read, and that anything but a regular file is refused with its reason kept. Each
 * test writes known bytes to a temporary file, opens it and compares what ReadAt delivers with the
 * bytes in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "NotRegularFiles.h"
#include "TempFile.h"
#include "update/FirmwareFile.h"

namespace update {
namespace {

// Mixing in the higher bits of the index makes neighbouring 256-byte stretches differ: index 0
// gives 0, index 256 gives 1 and index 4096 gives 16. A plain counter would hide a read that is
// off by a multiple of 256.
std::vector<std::uint8_t> Counting(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i ^ (i >> 8) ^ (i >> 16));
    return bytes;
}

TEST(FirmwareFile, ChunksReadInAnyOrderAndSizeGiveTheFilesBytes)
{
    const auto bytes = Counting(100'003);
    TempFile file(bytes);
    FirmwareFile image;
    ASSERT_TRUE(image.Open(file.Path()));
    // Chunk after chunk, as the update writes; then regions back and forth, as
    // it verifies; then large pieces.
    struct Read {
        std::uint64_t offset;
        std::size_t length;
    };
    std::vector<Read> reads;
    // 46 does not divide 100,003, so the last of these reads starts at 99,958 and gets 45 bytes.
    for (std::uint64_t offset = 0; offset < bytes.size(); offset += 46)
        reads.push_back({offset, 46});
    // The region at 98,304 runs past the end and yields only 1,699 bytes.
    for (const std::uint64_t region : {8192u, 0u, 4096u, 98304u, 12288u})
        reads.push_back({region, 4096});
    // The two-byte read straddles offset 16,384, and the last read asks for about twice what the
    // file holds.
    reads.insert(reads.end(), {{1, 70'000}, {16'383, 2}, {0, 200'000}});
    for (const Read& read : reads) {
        std::vector<std::uint8_t> buffer(read.length);
        const auto count = ReadAt(image, read.offset, buffer.data(), buffer.size());
        const std::size_t expected = std::min<std::size_t>(read.length, bytes.size() - read.offset);
        ASSERT_EQ(count, expected) << read.offset;
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(expected),
                               bytes.begin() + static_cast<std::ptrdiff_t>(read.offset)))
            << read.offset << " " << read.length;
    }
}

TEST(FirmwareFile, ReadersKeepTheBytesOfTheOpeningWhenTheFileChangesLater)
{
    const auto bytes = Counting(10'000);
    TempFile file(bytes);
    FirmwareFile image;
    ASSERT_TRUE(image.Open(file.Path()));
    // Cutting and growing leaves 10 old bytes followed by zeros, so a reader that went back to the
    // disk would get wrong bytes and a wrong size.
    std::filesystem::resize_file(file.Path(), 10);
    std::filesystem::resize_file(file.Path(), 20'000);
    // Opened only after the change, yet it must show the bytes of the first opening.
    FirmwareFile shared;
    ASSERT_TRUE(shared.OpenShared(image));
    for (FirmwareFile* reader : {&image, &shared}) {
        std::vector<std::uint8_t> read(20'000);
        EXPECT_EQ(ReadAt(*reader, 0, read.data(), read.size()), bytes.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), read.begin()));
        EXPECT_EQ(reader->Size(), bytes.size());
    }
}

TEST(FirmwareFile, OpensOnlyARegularFileAndKeepsWhyNot)
{
#ifdef _WIN32
    const std::filesystem::path device = "NUL";
#else
    TempFile fifo({});
    BecomeFifo(fifo); // the dialog's choice of such a name must not hang it
    const std::filesystem::path device = fifo.Path();
#endif
    FirmwareFile image;
    EXPECT_FALSE(image.Open(device));
    EXPECT_FALSE(image.IsOpen());
    EXPECT_EQ(image.LastOpenResult().problem, platform::sys::OpenProblem::NotRegularFile);
    // The second refusal must replace the reason kept from the first.
    EXPECT_FALSE(image.Open(std::filesystem::temp_directory_path()));
    EXPECT_EQ(image.LastOpenResult().problem, platform::sys::OpenProblem::Folder);
}

} // namespace
} // namespace update
