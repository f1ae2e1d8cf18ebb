#pragma once
// The bootloader's request/answer frames. Every request is one 64-byte
// CommandFrame in one output report; every answer is one 64-byte ReplyFrame,
// the data of one input report. Answers carry no sequence number: an answer is
// known by the command code it echoes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace update {

inline constexpr std::size_t FRAME_SIZE = 64;
inline constexpr std::uint8_t FRAME_MARKER = 0x05;
// Byte 63 is never used, so a frame carries at most 46 payload bytes.
inline constexpr std::uint32_t MAX_PAYLOAD = 46;
inline constexpr std::uint32_t REGION_SIZE = 4096;

inline constexpr std::uint16_t CMD_WRITE_DATA = 3;
inline constexpr std::uint16_t CMD_ERASE_BLOCK = 4;
inline constexpr std::uint16_t CMD_END_UPDATE = 7;
inline constexpr std::uint16_t CMD_DEVICE_INFO = 8;
inline constexpr std::uint16_t CMD_FLASH_LAYOUT = 0xC1;
inline constexpr std::uint16_t CMD_SAVE_HEAD = 0xC2;
inline constexpr std::uint16_t CMD_REGION_CRC = 0xC3;

using FrameBytes = std::array<std::uint8_t, FRAME_SIZE>;

// Field offsets of a CommandFrame (packed; the 32-bit fields sit at odd offsets).
namespace command_field {
inline constexpr std::size_t MARKER = 0;
inline constexpr std::size_t COMMAND = 1;
inline constexpr std::size_t SUBCOMMAND = 3;
inline constexpr std::size_t PAYLOAD_LEN = 5;
inline constexpr std::size_t PAYLOAD_CRC = 7;
inline constexpr std::size_t SIZE = 9;
inline constexpr std::size_t ADDRESS = 13;
inline constexpr std::size_t PAYLOAD = 17;
} // namespace command_field

// Field offsets of a ReplyFrame.
namespace reply_field {
inline constexpr std::size_t PREFIX = 0;
inline constexpr std::size_t MARKER = 1;
inline constexpr std::size_t REPLY_TYPE = 2;
inline constexpr std::size_t ECHO_COMMAND = 4;
inline constexpr std::size_t PAYLOAD = 18;
} // namespace reply_field
inline constexpr std::uint32_t REPLY_PAYLOAD_SIZE = FRAME_SIZE - reply_field::PAYLOAD;

struct CommandFrame {
    std::uint16_t command = 0;
    std::uint16_t subcommand = 0;
    std::uint16_t payload_len = 0;
    std::uint16_t payload_crc = 0;
    std::uint32_t size = 0;
    std::uint32_t address = 0;
    std::array<std::uint8_t, MAX_PAYLOAD> payload{};

    // Builds the frame a sender puts on the wire: payload_len is the requested
    // length capped at MAX_PAYLOAD, and only when data is given are that many
    // bytes copied in (copiedBytes says how many). With withCrc the checksum
    // covers the copied bytes (0xFFFF over none); without it, it is 0.
    static CommandFrame Build(const std::uint8_t* data, std::uint32_t length, std::uint32_t address, std::uint32_t size,
                              std::uint16_t command, std::uint16_t subcommand, bool withCrc,
                              std::uint32_t& copiedBytes);

    FrameBytes Encode() const;
    // Nothing when the bytes do not start with the frame marker.
    static std::optional<CommandFrame> Decode(const FrameBytes& bytes);
};

struct ReplyFrame {
    std::uint16_t reply_type = 0;
    std::uint16_t echo_command = 0;
    std::array<std::uint8_t, REPLY_PAYLOAD_SIZE> payload{};

    FrameBytes Encode() const;
};

// True when `report` answers `command`: prefix 0, marker 0x05, reply type 0 and
// the whole 16-bit command echoed.
bool IsReplyTo(const FrameBytes& report, std::uint16_t command);
// True when `report` is framed and echoes `command` as an answer would, but
// carries a reply type other than 0: no answer, and nothing more is known.
bool EchoesWithNonZeroReplyType(const FrameBytes& report, std::uint16_t command);
std::uint16_t ReplyTypeOf(const FrameBytes& report);

// Answer to CMD_FLASH_LAYOUT (16 bytes; bytes 4 to 11 carry nothing we use).
struct FlashLayout {
    static constexpr std::size_t BYTES = 16;
    std::uint32_t start_offset = 0;
    std::uint32_t block_size = 0;

    std::array<std::uint8_t, BYTES> Encode() const;
    static FlashLayout Decode(const std::uint8_t* bytes);
};

// Payload of CMD_REGION_CRC (12 bytes).
struct RegionQuery {
    static constexpr std::size_t BYTES = 12;
    std::uint32_t region_offset = 0;
    std::uint32_t region_length = REGION_SIZE;
    std::uint32_t region_reserved = 0;

    std::array<std::uint8_t, BYTES> Encode() const;
    static RegionQuery Decode(const std::uint8_t* bytes);
};

} // namespace update
