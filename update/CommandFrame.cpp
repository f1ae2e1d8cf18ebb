/*
 * Turns command frames, reply frames and two small payload structs into little-endian wire bytes,
 * and matches received reports to the command they echo. A request goes through Build and then
 * Encode, and Decode reverses Encode. Frame offsets come from the header's constants, but
 * FlashLayout and RegionQuery use literal offsets, so their Encode and Decode must change
 * together. No state is kept between calls.
 */
#include "update/CommandFrame.h"

#include <algorithm>
#include <cstring>

#include "update/ByteOrder.h"
#include "update/Crc16.h"

namespace update {

// A 100-byte request with data carries the first 46 bytes and sets copiedBytes to 46, so a caller
// with more to send advances by that count. The same request with null data still gets payload_len
// 46, but copiedBytes 0.
CommandFrame CommandFrame::Build(const std::uint8_t* data, std::uint32_t length, std::uint32_t address,
                                 std::uint32_t size, std::uint16_t command, std::uint16_t subcommand, bool withCrc,
                                 std::uint32_t& copiedBytes)
{
    CommandFrame frame;
    // Capping first keeps the copy inside payload and means the cast to 16 bits below loses
    // nothing.
    const std::uint32_t n = std::min(length, MAX_PAYLOAD);
    frame.command = command;
    frame.subcommand = subcommand;
    frame.payload_len = static_cast<std::uint16_t>(n);
    frame.size = size;
    frame.address = address;
    copiedBytes = 0;
    if (data != nullptr) {
        std::memcpy(frame.payload.data(), data, n);
        copiedBytes = n;
    }
    if (withCrc)
        frame.payload_crc = Crc16(frame.payload.data(), copiedBytes);
    return frame;
}

FrameBytes CommandFrame::Encode() const
{
    // Starts all zero because the fields end at byte 62 (17 + 46 = 63 bytes), which leaves byte 63
    // to go out as 0.
    FrameBytes bytes{};
    bytes[command_field::MARKER] = FRAME_MARKER;
    StoreLe16(&bytes[command_field::COMMAND], command);
    StoreLe16(&bytes[command_field::SUBCOMMAND], subcommand);
    StoreLe16(&bytes[command_field::PAYLOAD_LEN], payload_len);
    StoreLe16(&bytes[command_field::PAYLOAD_CRC], payload_crc);
    StoreLe32(&bytes[command_field::SIZE], size);
    StoreLe32(&bytes[command_field::ADDRESS], address);
    std::copy(payload.begin(), payload.end(), bytes.begin() + command_field::PAYLOAD);
    return bytes;
}

// Only the marker is checked. payload_len and payload_crc come back as received, so payload_len
// may exceed the 46 bytes that payload holds.
std::optional<CommandFrame> CommandFrame::Decode(const FrameBytes& bytes)
{
    if (bytes[command_field::MARKER] != FRAME_MARKER)
        return std::nullopt;
    CommandFrame frame;
    frame.command = LoadLe16(&bytes[command_field::COMMAND]);
    frame.subcommand = LoadLe16(&bytes[command_field::SUBCOMMAND]);
    frame.payload_len = LoadLe16(&bytes[command_field::PAYLOAD_LEN]);
    frame.payload_crc = LoadLe16(&bytes[command_field::PAYLOAD_CRC]);
    frame.size = LoadLe32(&bytes[command_field::SIZE]);
    frame.address = LoadLe32(&bytes[command_field::ADDRESS]);
    std::copy_n(bytes.begin() + command_field::PAYLOAD, MAX_PAYLOAD, frame.payload.begin());
    return frame;
}

FrameBytes ReplyFrame::Encode() const
{
    // Bytes 6 to 17 belong to no field and stay 0; the payload then fills the frame from byte 18
    // to byte 63.
    FrameBytes bytes{};
    bytes[reply_field::PREFIX] = 0x00;
    bytes[reply_field::MARKER] = FRAME_MARKER;
    StoreLe16(&bytes[reply_field::REPLY_TYPE], reply_type);
    StoreLe16(&bytes[reply_field::ECHO_COMMAND], echo_command);
    std::copy(payload.begin(), payload.end(), bytes.begin() + reply_field::PAYLOAD);
    return bytes;
}

namespace {

// Leaves the reply type out, so that the two public checks can split on it: for an echoed command
// exactly one of them is true, for any other report neither.
bool EchoesCommand(const FrameBytes& report, std::uint16_t command)
{
    return report[reply_field::PREFIX] == 0x00 && report[reply_field::MARKER] == FRAME_MARKER &&
           LoadLe16(&report[reply_field::ECHO_COMMAND]) == command;
}

} // namespace

bool IsReplyTo(const FrameBytes& report, std::uint16_t command)
{
    return EchoesCommand(report, command) && ReplyTypeOf(report) == 0x0000;
}

bool EchoesWithNonZeroReplyType(const FrameBytes& report, std::uint16_t command)
{
    return EchoesCommand(report, command) && ReplyTypeOf(report) != 0x0000;
}

std::uint16_t ReplyTypeOf(const FrameBytes& report)
{
    return LoadLe16(&report[reply_field::REPLY_TYPE]);
}

std::array<std::uint8_t, FlashLayout::BYTES> FlashLayout::Encode() const
{
    // Bytes 4 to 11 stay 0, as block_size sits at offset 12.
    std::array<std::uint8_t, BYTES> bytes{};
    StoreLe32(&bytes[0], start_offset);
    StoreLe32(&bytes[12], block_size);
    return bytes;
}

FlashLayout FlashLayout::Decode(const std::uint8_t* bytes)
{
    // Takes no length, so the caller must have at least BYTES readable bytes here.
    return FlashLayout{LoadLe32(&bytes[0]), LoadLe32(&bytes[12])};
}

std::array<std::uint8_t, RegionQuery::BYTES> RegionQuery::Encode() const
{
    std::array<std::uint8_t, BYTES> bytes{};
    StoreLe32(&bytes[0], region_offset);
    StoreLe32(&bytes[4], region_length);
    StoreLe32(&bytes[8], region_reserved);
    return bytes;
}

RegionQuery RegionQuery::Decode(const std::uint8_t* bytes)
{
    return RegionQuery{LoadLe32(&bytes[0]), LoadLe32(&bytes[4]), LoadLe32(&bytes[8])};
}

} // namespace update
