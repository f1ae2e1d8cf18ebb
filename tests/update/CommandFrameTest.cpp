/*
 * Pins the bytes a command frame has on the wire, the checksum it carries and the test that
 * decides whether a report answers a command. Build fills a frame, Encode turns it into bytes and
 * Decode reads them back. The tests compare with literal bytes as well as with the round trip,
 * because a mistake shared by Encode and Decode would cancel itself out there.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "update/CommandFrame.h"
#include "update/Crc16.h"

namespace update {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST(Crc16, PublishedCheckValueAndEmptyInput)
{
    // 0x4B37 is the check value of CRC-16/MODBUS for these nine digits. That checksum starts from
    // 0xFFFF, so no input, or a null pointer whatever the length, gives 0xFFFF back.
    const auto digits = Bytes("123456789");
    EXPECT_EQ(Crc16(digits.data(), digits.size()), 0x4B37);
    EXPECT_EQ(Crc16(digits.data(), 0), 0xFFFF);
    EXPECT_EQ(Crc16(nullptr, 12), 0xFFFF);
    // A long run of 0xFF must still move the checksum with every length, so 4096 and 4095 erased
    // bytes may not look alike.
    const std::vector<std::uint8_t> erased(4096, 0xFF);
    EXPECT_NE(Crc16(erased.data(), erased.size()), Crc16(erased.data(), erased.size() - 1));
}

TEST(CommandFrame, DeviceInfoRequestAsOnTheWire)
{
    std::uint32_t copied = 99;
    // Length 2 lands in byte 5 and size 2 in byte 9 although the null data leaves nothing to copy.
    // With no checksum asked for, bytes 7 and 8 stay 0.
    const FrameBytes frame = CommandFrame::Build(nullptr, 2, 0, 2, CMD_DEVICE_INFO, 0, false, copied).Encode();
    FrameBytes expected{0x05, 0x08, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02};
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(copied, 0u);
}

TEST(CommandFrame, EraseRequestCarriesTheChecksumOfNoBytes)
{
    std::uint32_t copied = 0;
    const FrameBytes frame = CommandFrame::Build(nullptr, 0, 0x2000, 0x1000, CMD_ERASE_BLOCK, 0, true, copied).Encode();
    const std::vector<std::uint8_t> head(frame.begin(), frame.begin() + 17);
    // Low bytes come first: the checksum of no bytes at 7, the size 0x1000 at 9 and the address
    // 0x2000 at 13, so the size precedes the address here though Build takes them the other way
    // round.
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0x05, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x10, 0x00,
                                               0x00, 0x00, 0x20, 0x00, 0x00}));
}

TEST(CommandFrame, PayloadIsCappedAt46AndByte63StaysZero)
{
    // Values start at 1, so a 47th byte copied by mistake would show as 47 in byte 63 instead of
    // 0.
    std::vector<std::uint8_t> data(60);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i + 1);
    std::uint32_t copied = 0;
    const CommandFrame frame = CommandFrame::Build(data.data(), 60, 0x10, 0x20, CMD_WRITE_DATA, 0, true, copied);
    const FrameBytes bytes = frame.Encode();
    EXPECT_EQ(copied, MAX_PAYLOAD);
    EXPECT_EQ(frame.payload_len, MAX_PAYLOAD);
    EXPECT_EQ(frame.payload_crc, Crc16(data.data(), MAX_PAYLOAD));
    // The payload starts at byte 17, so its last byte, index 45 with value 46, sits in byte 62.
    EXPECT_EQ(bytes[17 + 45], 46);
    EXPECT_EQ(bytes[63], 0);
}

TEST(CommandFrame, DecodeReadsWhatEncodeWrote)
{
    const std::uint8_t data[3] = {7, 8, 9};
    std::uint32_t copied = 0;
    // Every byte of address and size differs, so swapped fields or a lost byte cannot go
    // unnoticed.
    const CommandFrame built = CommandFrame::Build(data, 3, 0x01020304, 0x0A0B0C0D, CMD_REGION_CRC, 0x55, true, copied);
    const auto decoded = CommandFrame::Decode(built.Encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->command, CMD_REGION_CRC);
    EXPECT_EQ(decoded->subcommand, 0x55);
    EXPECT_EQ(decoded->address, 0x01020304u);
    EXPECT_EQ(decoded->size, 0x0A0B0C0Du);
    EXPECT_EQ(decoded->payload_crc, built.payload_crc);
    EXPECT_EQ(decoded->payload, built.payload);

    // All zeros lack the 0x05 that Encode writes first.
    FrameBytes notAFrame{};
    EXPECT_FALSE(CommandFrame::Decode(notAFrame));
}

struct ReplyCase {
    const char* name;
    // The first bytes of the report; the test leaves the rest zero.
    std::vector<std::uint8_t> start;
    std::uint16_t command;
    bool isReply;
};

TEST(IsReplyTo, AcceptsOnlyTheWholeEcho)
{
    // The command is echoed in bytes 4 and 5, low byte first: C1 01 reads as 0x01C1 and so does
    // not answer 0x00C1.
    const ReplyCase cases[] = {
        {"answer to flash layout", {0x00, 0x05, 0x00, 0x00, 0xC1, 0x00}, CMD_FLASH_LAYOUT, true},
        {"high byte of the echo differs", {0x00, 0x05, 0x00, 0x00, 0xC1, 0x01}, CMD_FLASH_LAYOUT, false},
        {"shifted by one byte", {0x05, 0x00, 0x00, 0xC1, 0x00}, CMD_FLASH_LAYOUT, false},
        {"reply type not zero", {0x00, 0x05, 0x01, 0x00, 0x03, 0x00}, CMD_WRITE_DATA, false},
        {"answer to another command", {0x00, 0x05, 0x00, 0x00, 0x04, 0x00}, CMD_WRITE_DATA, false},
        {"wrong marker", {0x00, 0x06, 0x00, 0x00, 0x03, 0x00}, CMD_WRITE_DATA, false},
        {"answer to write data", {0x00, 0x05, 0x00, 0x00, 0x03, 0x00}, CMD_WRITE_DATA, true},
    };
    for (const ReplyCase& c : cases) {
        FrameBytes report{};
        std::copy(c.start.begin(), c.start.end(), report.begin());
        EXPECT_EQ(IsReplyTo(report, c.command), c.isReply) << c.name;
    }
}

TEST(Records, FlashLayoutAndRegionQueryAreLittleEndianAtTheirOffsets)
{
    // The block size starts at byte 12, so the 0x20 of 0x2000 is byte 13.
    const auto layout = FlashLayout{0x1000, 0x2000}.Encode();
    EXPECT_EQ(layout[0], 0x00);
    EXPECT_EQ(layout[1], 0x10);
    EXPECT_EQ(layout[13], 0x20);
    EXPECT_EQ(FlashLayout::Decode(layout.data()).block_size, 0x2000u);

    const auto query = RegionQuery{0x3000}.Encode();
    // Only the start is given; the length 0x1000 in bytes 4 to 7 is the record's default.
    EXPECT_EQ(query, (std::array<std::uint8_t, 12>{0x00, 0x30, 0, 0, 0x00, 0x10, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(RegionQuery::Decode(query.data()).region_length, REGION_SIZE);
}

} // namespace
} // namespace update
