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

constexpr std::uint16_t KNOWN_COMMANDS[] = {update::CMD_WRITE_DATA,  update::CMD_ERASE_BLOCK,  update::CMD_END_UPDATE,
                                            update::CMD_DEVICE_INFO, update::CMD_FLASH_LAYOUT, update::CMD_SAVE_HEAD,
                                            update::CMD_REGION_CRC};

void CheckAsReply(const update::FrameBytes& report)
{
    const std::uint16_t echoed = update::LoadLe16(&report[update::reply_field::ECHO_COMMAND]);
    const bool framed =
        report[update::reply_field::PREFIX] == 0 && report[update::reply_field::MARKER] == update::FRAME_MARKER;
    const bool accepted = update::LoadLe16(&report[update::reply_field::REPLY_TYPE]) == 0;
    FuzzCheck(update::IsReplyTo(report, echoed) == (framed && accepted),
              "a framed report of type 0 answers what it echoes");
    FuzzCheck(update::EchoesWithNonZeroReplyType(report, echoed) == (framed && !accepted),
              "a framed report of another type echoes without answering");
    for (const std::uint16_t command : KNOWN_COMMANDS) {
        FuzzCheck(!(update::IsReplyTo(report, command) && update::EchoesWithNonZeroReplyType(report, command)),
                  "never both an answer and a report of another type");
        if (command != echoed)
            FuzzCheck(!update::IsReplyTo(report, command) && !update::EchoesWithNonZeroReplyType(report, command),
                      "a report concerns only the command it echoes");
    }
}

void CheckAsCommand(const update::FrameBytes& bytes)
{
    const auto frame = update::CommandFrame::Decode(bytes);
    FuzzCheck(frame.has_value() == (bytes[update::command_field::MARKER] == update::FRAME_MARKER),
              "commands start with the marker");
    if (!frame)
        return;
    update::FrameBytes expected = bytes;
    expected[update::FRAME_SIZE - 1] = 0; // byte 63 is never used
    FuzzCheck(frame->Encode() == expected, "a decoded command encodes back to its bytes");
}

void CheckPayloads(const update::FrameBytes& report)
{
    const std::uint8_t* payload = &report[update::reply_field::PAYLOAD];
    const update::FlashLayout layout = update::FlashLayout::Decode(payload);
    const auto layoutBytes = layout.Encode();
    FuzzCheck(update::FlashLayout::Decode(layoutBytes.data()).start_offset == layout.start_offset &&
                  update::FlashLayout::Decode(layoutBytes.data()).block_size == layout.block_size,
              "a flash layout keeps its fields through encoding");
    const update::RegionQuery query = update::RegionQuery::Decode(payload);
    const auto queryBytes = query.Encode();
    FuzzCheck(std::equal(queryBytes.begin(), queryBytes.end(), payload), "a region query encodes back to its bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    update::FrameBytes report{};
    std::copy_n(data, std::min(size, report.size()), report.begin());
    CheckAsReply(report);
    CheckAsCommand(report);
    CheckPayloads(report);
    return 0;
}
