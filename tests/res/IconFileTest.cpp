// The .ico container around the icon's PNG pictures.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "res/IconFile.h"

namespace {

std::uint32_t Le16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return Le16(bytes, at) | (Le16(bytes, at + 2) << 16);
}

constexpr std::size_t FIRST_ENTRY = 6;
constexpr std::size_t ENTRY = 16;

} // namespace

TEST(IconFile, TheDirectoryCountsThePicturesOfAnIcon)
{
    const std::vector<res::IconPicture> pictures{{16, {1, 2}}, {32, {3}}};
    const auto file = res::IconFile(pictures);
    EXPECT_EQ(Le16(file, 0), 0u);
    EXPECT_EQ(Le16(file, 2), 1u); // an icon
    EXPECT_EQ(Le16(file, 4), 2u);
}

TEST(IconFile, EachEntryGivesSizeDepthLengthAndPlaceOfItsPicture)
{
    const std::vector<res::IconPicture> pictures{{16, {1, 2}}, {48, {3, 4, 5}}};
    const auto file = res::IconFile(pictures);
    const std::size_t data = FIRST_ENTRY + 2 * ENTRY;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::size_t entry = FIRST_ENTRY + i * ENTRY;
        EXPECT_EQ(file[entry], pictures[i].size);
        EXPECT_EQ(file[entry + 1], pictures[i].size);
        EXPECT_EQ(Le16(file, entry + 4), 1u);  // planes
        EXPECT_EQ(Le16(file, entry + 6), 32u); // bits per pixel
        EXPECT_EQ(Le32(file, entry + 8), pictures[i].png.size());
    }
    EXPECT_EQ(Le32(file, FIRST_ENTRY + 12), data);
    EXPECT_EQ(Le32(file, FIRST_ENTRY + ENTRY + 12), data + 2);
}

TEST(IconFile, APictureOf256PixelsIsNamedWithZero)
{
    const std::vector<res::IconPicture> pictures{{256, {9}}};
    const auto file = res::IconFile(pictures);
    EXPECT_EQ(file[FIRST_ENTRY], 0);
    EXPECT_EQ(file[FIRST_ENTRY + 1], 0);
}

TEST(IconFile, ThePicturesFollowTheDirectoryInOrder)
{
    const std::vector<res::IconPicture> pictures{{16, {1, 2}}, {32, {3}}};
    const auto file = res::IconFile(pictures);
    const std::vector<std::uint8_t> tail(file.end() - 3, file.end());
    EXPECT_EQ(file.size(), FIRST_ENTRY + 2 * ENTRY + 3);
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{1, 2, 3}));
}
