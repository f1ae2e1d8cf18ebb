// res/icon/korvan-update.ico, the Windows program's icon: the PNGs of the
// sizes Windows shows, each stored whole, as Windows Vista and later and Wine
// read them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SourceFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes IconFileBytes(const std::string& name)
{
    const std::string bytes = SourceFileBytes("res/icon/" + name);
    // Turns each char into an unsigned byte, so values from 0x80 up do not become negative in the
    // arithmetic below.
    return {bytes.begin(), bytes.end()};
}

struct IconPicture {
    // Both the width and the height in pixels: the pictures are square.
    int size;
    Bytes png;
};

// 16, 32, 48 and 256 pixels: the sizes Windows shows.
std::vector<IconPicture> PicturesWindowsShows()
{
    std::vector<IconPicture> pictures;
    for (const int size : {16, 32, 48, 256})
        pictures.push_back({size, IconFileBytes("korvan-update-" + std::to_string(size) + ".png")});
    return pictures;
}

// The low byte comes first: 0x00 0x01 gives 256. Nothing here checks the range, so a test must
// first assert that the file is long enough.
std::uint32_t Le16(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The halves are unsigned, so shifting the upper one by 16 is well defined even with its top bit
// set.
std::uint32_t Le32(const Bytes& bytes, std::size_t at)
{
    return Le16(bytes, at) | (Le16(bytes, at + 2) << 16);
}

// The header is three 16-bit fields, 6 bytes.
constexpr std::size_t FIRST_ENTRY = 6;
// Four single bytes, two 16-bit fields and two 32-bit ones: 4 + 4 + 8 = 16.
constexpr std::size_t ENTRY = 16;

class IconFile : public testing::Test {
protected:
    const Bytes file = IconFileBytes("korvan-update.ico");
    const std::vector<IconPicture> pictures = PicturesWindowsShows();
    // Where the first picture starts: 6 + 4 * 16 = 70. It has to be declared after the pictures,
    // since members are initialised in that order.
    const std::size_t data = FIRST_ENTRY + pictures.size() * ENTRY;
};

} // namespace

TEST_F(IconFile, TheDirectoryCountsThePicturesOfAnIcon)
{
    ASSERT_GE(file.size(), FIRST_ENTRY);
    EXPECT_EQ(Le16(file, 0), 0u);
    EXPECT_EQ(Le16(file, 2), 1u); // an icon
    EXPECT_EQ(Le16(file, 4), pictures.size());
}

TEST_F(IconFile, EachEntryGivesSizeDepthLengthAndPlaceOfItsPicture)
{
    ASSERT_GE(file.size(), data);
    // Moves along by each picture's length, so an entry must point to exactly where the picture
    // before it ended, the first to 70.
    std::size_t place = data;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::size_t entry = FIRST_ENTRY + i * ENTRY;
        // 256 does not fit the byte: the next test.
        EXPECT_EQ(file[entry], pictures[i].size % 256);
        EXPECT_EQ(file[entry + 1], pictures[i].size % 256);
        EXPECT_EQ(Le16(file, entry + 4), 1u);  // planes
        EXPECT_EQ(Le16(file, entry + 6), 32u); // bits per pixel
        EXPECT_EQ(Le32(file, entry + 8), pictures[i].png.size());
        EXPECT_EQ(Le32(file, entry + 12), place);
        place += pictures[i].png.size();
    }
}

TEST_F(IconFile, APictureOf256PixelsIsNamedWithZero)
{
    // The last of four entries, at 6 + 3 * 16 = 54; the assertion below makes sure that it is the
    // large picture.
    const std::size_t entry = FIRST_ENTRY + (pictures.size() - 1) * ENTRY;
    ASSERT_EQ(pictures.back().size, 256);
    ASSERT_GE(file.size(), entry + 2);
    EXPECT_EQ(file[entry], 0);
    EXPECT_EQ(file[entry + 1], 0);
}

TEST_F(IconFile, ThePicturesFollowTheDirectoryInOrder)
{
    Bytes pngs;
    for (const IconPicture& picture : pictures)
        pngs.insert(pngs.end(), picture.png.begin(), picture.png.end());
    // Without this, the start of the range compared below could lie past the file's end.
    ASSERT_GE(file.size(), data);
    // An exact total leaves no room for gaps or trailing bytes.
    EXPECT_EQ(file.size(), data + pngs.size());
    EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(data), file.end()), pngs);
}
