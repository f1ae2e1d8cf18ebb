/*
 * Pins the bytes of generated sample images by size and CRC-32, and checks that streaming an image
 * in blocks gives the same bytes as building it whole.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zlib.h>

#include "update/SampleImage.h"

namespace update {
namespace {

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes)
{
    return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(SampleImage, KeepsItsBytesForTheSameOptions)
{
    // Tests and benchmarks compare against these images: their bytes must not
    // drift.
    const std::vector<std::uint8_t> plain = MakeSampleImage({.imageBytes = 100'000, .trailingBytes = 7});
    // An image has 28 bytes beyond those asked for: 100'000 + 7 + 28 = 100'035, and below 5 + 28 =
    // 33.
    EXPECT_EQ(plain.size(), 100'035u);
    EXPECT_EQ(Crc32(plain), 0xE563E27Bu);
    const std::vector<std::uint8_t> seeded =
        MakeSampleImage({.imageBytes = 5, .pid = 0x1C42, .version = 3, .beta = 2, .seed = 0});
    EXPECT_EQ(seeded.size(), 33u);
    EXPECT_EQ(Crc32(seeded), 0xA4BB51EAu);
}

TEST(SampleImage, StreamedInBlocksOfAnySizeItIsTheWholeImage)
{
    const SampleImageOptions options{.imageBytes = 70'001, .pid = 0x1C43, .trailingBytes = 3, .seed = 9};
    const std::vector<std::uint8_t> whole = MakeSampleImage(options);
    // 27 and 28 sit at the edge of those 28 extra bytes. The total is 70'032, so blocks of 4096
    // end with one of 400, and the largest block takes everything at once.
    for (const std::size_t blockBytes :
         {std::size_t{1}, std::size_t{27}, std::size_t{28}, std::size_t{4096}, std::size_t{1} << 20}) {
        SCOPED_TRACE(blockBytes);
        SampleImageStream stream(options);
        EXPECT_EQ(stream.TotalBytes(), whole.size());
        std::vector<std::uint8_t> streamed, block(blockBytes);
        while (const std::size_t count = stream.Next(block))
            streamed.insert(streamed.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count));
        EXPECT_EQ(streamed, whole);
    }
}

} // namespace
} // namespace update
