#include <gtest/gtest.h>

#include <zlib.h>

#include "TempFile.h"
#include "update/FileCrc.h"
#include "update/FirmwareFile.h"
#include "update/FirmwareHeader.h"

namespace update {
namespace {

TEST(FirmwareHeader, FieldsAreLittleEndianAtTheirOffsets)
{
    std::array<std::uint8_t, FIRMWARE_HEADER_SIZE> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0x10 + i);
    const zr_firmware_header header = zr_firmware_header::Parse(bytes);
    EXPECT_EQ(header.version, 0x1110);
    EXPECT_EQ(header.beta, 0x1312);
    EXPECT_EQ(header.reserved1, 0x17161514u);
    EXPECT_EQ(header.fileContent, 0x1B1A1918u);
    EXPECT_EQ(header.pid, 0x1F1E1D1Cu);
    EXPECT_EQ(header.reserved2[11], 0x2B);
    EXPECT_EQ(header.Encode(), bytes);
}

TEST(FirmwareHeader, FlashOffsetsMapBehindHeaderAndUntouchedBytes)
{
    EXPECT_EQ(FileOffsetOfFlashOffset(0x1000, 0), 0x101Cu);
    EXPECT_EQ(FileOffsetOfFlashOffset(0, 0x2000), 0x201Cu);
    EXPECT_EQ(FileOffsetOfFlashOffset(0xFFFFFFFF, 0xFFFFFFFF), 28 + 2 * 0xFFFFFFFFull) << "never wraps";
}

TEST(FirmwareHeader, VersionText)
{
    struct Case {
        std::uint16_t version, beta;
        std::uint32_t pid;
        const char* text;
    };
    const Case cases[] = {
        {216, 0, TARGET_GAMEPAD_TYPE, "v2.16"},           {216, 3, TARGET_GAMEPAD_TYPE, "v2.16 beta3"},
        {216, 0x1A, TARGET_GAMEPAD_TYPE, "v2.16 beta1a"}, {5, 0, TARGET_GAMEPAD_TYPE, "v0.05"},
        {215, 0, TARGET_GAMEPAD_TYPE, "v2.15"},           {216, 3, PLAIN_VERSION_PID, "216"},
        {65535, 0xFFFF, 0x1C42, "v655.35 betaffff"},
    };
    for (const Case& c : cases) {
        zr_firmware_header header;
        header.version = c.version;
        header.beta = c.beta;
        header.pid = c.pid;
        EXPECT_EQ(FirmwareVersionText(header), c.text);
    }
}

std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
    return bytes;
}

TEST(FileCrc, MatchesZlibOverWholeFilesOfAnySize)
{
    const std::string digits = "123456789";
    // The last is longer than what opening reads: its tail comes from the file.
    const std::size_t sizes[] = {0, 9, 65536, 200'001, FirmwareFile::LOADED_BYTES + 1000};
    for (std::size_t size : sizes) {
        const auto bytes = size == 9 ? std::vector<std::uint8_t>(digits.begin(), digits.end()) : Pattern(size);
        TempFile file(bytes);
        FirmwareFile image;
        ASSERT_TRUE(image.Open(file.Path()));
        const auto crc = FileCrc(image);
        ASSERT_TRUE(crc) << size;
        EXPECT_EQ(*crc, static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())))) << size;
        if (size == 9) {
            EXPECT_EQ(*crc, 0xCBF43926u) << "the published check value";
        }
    }
}

TEST(FirmwareFile, ReadsInPlaceAndShortAtTheEnd)
{
    TempFile file(Pattern(100));
    FirmwareFile image;
    ASSERT_TRUE(image.Open(file.Path()));
    EXPECT_EQ(image.Size(), 100u);
    std::uint8_t buffer[46] = {};
    EXPECT_EQ(ReadAt(image, 90, buffer, 46), 10u);
    EXPECT_EQ(buffer[0], Pattern(100)[90]);
    EXPECT_EQ(ReadAt(image, 100, buffer, 46), 0u);
    EXPECT_EQ(ReadAt(image, 5000, buffer, 46), 0u) << "past the end reads nothing";
    EXPECT_EQ(ReadAt(image, 0, buffer, 46), 46u) << "after the end the file can be positioned again";
    image.Close();
    EXPECT_FALSE(image.IsOpen());
    EXPECT_FALSE(ReadAt(image, 0, buffer, 46));
}

TEST(FirmwareFile, OpenFailsForWhatIsNotThere)
{
    FirmwareFile image;
    EXPECT_FALSE(image.Open(std::filesystem::temp_directory_path() / "korvan-no-such-file.dat"));
    EXPECT_FALSE(image.IsOpen());
}

} // namespace
} // namespace update
