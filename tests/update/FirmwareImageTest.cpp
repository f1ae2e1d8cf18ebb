/*
 * Covers what is derived from a firmware file before it is flashed: the header's fields, the
 * version text, where a flash offset lies in the file, and the checksum over header and firmware.
 * The header decides how far the checksum reaches, so those tests parse it from the same bytes
 * they write to the temporary file and then compare with zlib over the same range. The last tests
 * check short, empty and failing reads of the file itself.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "TempFile.h"
#include "update/FileCrc.h"
#include "update/FirmwareFile.h"
#include "update/FirmwareHeader.h"
#include "update/SampleImage.h"

namespace update {
namespace {

TEST(FirmwareHeader, FieldsAreLittleEndianAtTheirOffsets)
{
    std::array<std::uint8_t, FIRMWARE_HEADER_SIZE> bytes{};
    // Each byte holds 0x10 plus its index, so a field's value tells its offset: fileContent
    // 0x1B1A1918 comes from bytes 8 to 11, low byte first.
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
    // The header is 28 bytes, 0x1C, and both arguments are added to it: 0x1000 gives 0x101C.
    EXPECT_EQ(FileOffsetOfFlashOffset(0x1000, 0), 0x101Cu);
    EXPECT_EQ(FileOffsetOfFlashOffset(0, 0x2000), 0x201Cu);
    // The sum needs 64 bits; in 32 bits it would fold back to a small offset inside the file.
    EXPECT_EQ(FileOffsetOfFlashOffset(0xFFFFFFFF, 0xFFFFFFFF), 28 + 2 * 0xFFFFFFFFull) << "never wraps";
}

TEST(FirmwareHeader, VersionText)
{
    struct Case {
        std::uint16_t version, beta;
        std::uint32_t pid;
        const char* text;
    };
    // The version is split by 100 with two digits behind the point, so 5 becomes v0.05. The beta
    // number is written in lower-case hex and left out when 0. The plain-version pid gets the bare
    // number and drops the beta.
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

// Within the first 256 bytes no value repeats, as 7 is odd, so a byte read from the wrong place
// shows. Byte 90 is 630 modulo 256, which is 118.
std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
    return bytes;
}

// Needs at least FIRMWARE_HEADER_SIZE bytes; the copy does not check.
zr_firmware_header ParseHeader(const std::vector<std::uint8_t>& bytes)
{
    std::array<std::uint8_t, FIRMWARE_HEADER_SIZE> header{};
    std::copy_n(bytes.begin(), header.size(), header.begin());
    return zr_firmware_header::Parse(header);
}

TEST(FileCrc, MatchesZlibOverTheHeaderAndTheFirmwareItAnnouncesAndNothingBehindThem)
{
    struct Case {
        const char* what;
        std::uint32_t firmwareBytes;
        std::uint32_t trailingBytes;
    };
    // The last is longer than what opening reads: its tail comes from the file.
    const Case cases[] = {
        {"one firmware byte", 1, 0},
        {"a whole number of pieces", 65536 - FIRMWARE_HEADER_SIZE, 0},
        {"bytes behind the firmware", 200'001, 70'000},
        {"firmware beyond what opening reads", MAX_FIRMWARE_BYTES, 1000},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const auto bytes = MakeSampleImage({.imageBytes = each.firmwareBytes, .trailingBytes = each.trailingBytes});
        TempFile file(bytes);
        FirmwareFile image;
        ASSERT_TRUE(image.Open(file.Path()));
        const std::uint64_t covered = FIRMWARE_HEADER_SIZE + std::uint64_t{each.firmwareBytes};
        // The callback is asked whether to stop; false lets the checksum run to its end.
        const ImageCrc crc = FileCrc(image, ParseHeader(bytes), [] { return false; });
        ASSERT_TRUE(crc.crc);
        EXPECT_EQ(crc.coveredBytes, covered);
        EXPECT_EQ(*crc.crc, static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(covered))));
    }
}

TEST(FileCrc, CoversAWholeFileShorterThanItsHeaderAnnounces)
{
    auto bytes = MakeSampleImage({.imageBytes = 4096});
    // The header still announces 4096 bytes while only 972 follow it, so coveredBytes must tell
    // what was really read.
    bytes.resize(1000);
    TempFile file(bytes);
    FirmwareFile image;
    ASSERT_TRUE(image.Open(file.Path()));
    const ImageCrc crc = FileCrc(image, ParseHeader(bytes), [] { return false; });
    ASSERT_TRUE(crc.crc);
    EXPECT_EQ(crc.coveredBytes, 1000u);
    EXPECT_EQ(*crc.crc, static_cast<std::uint32_t>(crc32(0L, bytes.data(), 1000)));
}

TEST(FileCrc, StopsBeforeTheNextPieceWhenAsked)
{
    const auto bytes = MakeSampleImage({.imageBytes = 1024 * 1024});
    TempFile file(bytes);
    FirmwareFile image;
    ASSERT_TRUE(image.Open(file.Path()));
    int asked = 0;
    // The first ask lets one piece through and the second stops. The checksum then stays empty, so
    // a partial one cannot pass for the file's, and a count of 2 shows that no ask follows the
    // stop.
    const ImageCrc crc = FileCrc(image, ParseHeader(bytes), [&asked] { return ++asked > 1; });
    EXPECT_TRUE(crc.stopped);
    EXPECT_FALSE(crc.crc);
    EXPECT_EQ(asked, 2);
}

TEST(FirmwareFile, ReadsInPlaceAndShortAtTheEnd)
{
    TempFile file(Pattern(100));
    FirmwareFile image;
    ASSERT_TRUE(image.Open(file.Path()));
    EXPECT_EQ(image.Size(), 100u);
    std::uint8_t buffer[46] = {};
    // Only 10 of the 46 bytes asked for lie before the end at 100; a short count is a normal
    // result, not a failure.
    EXPECT_EQ(ReadAt(image, 90, buffer, 46), 10u);
    EXPECT_EQ(buffer[0], Pattern(100)[90]);
    EXPECT_EQ(ReadAt(image, 100, buffer, 46), 0u);
    EXPECT_EQ(ReadAt(image, 5000, buffer, 46), 0u) << "past the end reads nothing";
    EXPECT_EQ(ReadAt(image, 0, buffer, 46), 46u) << "after the end the file can be positioned again";
    image.Close();
    EXPECT_FALSE(image.IsOpen());
    // A closed file must give a false result.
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
