// 64-byte reports as a gamepad, or anything posing as one, may send them: a
// report is the answer to at most one command, and one that echoes a command
// with a non-zero reply type is never its answer; a frame decoded as a command encodes back to its
// bytes; the flash layout and region query payloads decode from any bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "update/ByteOrder.h"
#include "update/CommandFrame.h"

namespace {

constexpr std::uint16_t KNOWN_COMMANDS[] = {CMD_WRITE_DATA,   CMD_ERASE_BLOCK, CMD_END_UPDATE, CMD_DEVICE_INFO,
                                            CMD_FLASH_LAYOUT, CMD_SAVE_HEAD,   CMD_REGION_CRC};

void CheckAsReply(const FrameBytes& report)
{
    const std::uint16_t echoed = LoadLe16(&report[reply_field::ECHO_COMMAND]);
    const bool framed = report[reply_field::PREFIX] == 0 && report[reply_field::MARKER] == FRAME_MARKER;
    const bool accepted = LoadLe16(&report[reply_field::REPLY_TYPE]) == 0;
    FuzzCheck(IsReplyTo(report, echoed) == (framed && accepted), "a framed report of type 0 answers what it echoes");
    FuzzCheck(EchoesWithNonZeroReplyType(report, echoed) == (framed && !accepted),
              "a framed report of another type echoes without answering");
    for (const std::uint16_t command : KNOWN_COMMANDS) {
        FuzzCheck(!(IsReplyTo(report, command) && EchoesWithNonZeroReplyType(report, command)),
                  "never both an answer and a report of another type");
        if (command != echoed)
            FuzzCheck(!IsReplyTo(report, command) && !EchoesWithNonZeroReplyType(report, command),
                      "a report concerns only the command it echoes");
    }
}

void CheckAsCommand(const FrameBytes& bytes)
{
    const auto frame = CommandFrame::Decode(bytes);
    FuzzCheck(frame.has_value() == (bytes[command_field::MARKER] == FRAME_MARKER), "commands start with the marker");
    if (!frame)
        return;
    FrameBytes expected = bytes;
    expected[FRAME_SIZE - 1] = 0; // byte 63 is never used
    FuzzCheck(frame->Encode() == expected, "a decoded command encodes back to its bytes");
}

void CheckPayloads(const FrameBytes& report)
{
    const std::uint8_t* payload = &report[reply_field::PAYLOAD];
    const FlashLayout layout = FlashLayout::Decode(payload);
    const auto layoutBytes = layout.Encode();
    FuzzCheck(FlashLayout::Decode(layoutBytes.data()).start_offset == layout.start_offset &&
                  FlashLayout::Decode(layoutBytes.data()).block_size == layout.block_size,
              "a flash layout keeps its fields through encoding");
    const RegionQuery query = RegionQuery::Decode(payload);
    const auto queryBytes = query.Encode();
    FuzzCheck(std::equal(queryBytes.begin(), queryBytes.end(), payload), "a region query encodes back to its bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FrameBytes report{};
    std::copy_n(data, std::min(size, report.size()), report.begin());
    CheckAsReply(report);
    CheckAsCommand(report);
    CheckPayloads(report);
    return 0;
}
