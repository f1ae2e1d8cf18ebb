// The update protocol's operations reading whatever the channel brings:
// reports of any content, time-outs and failures in any order and number.
// The input is a series of operations, each a byte choosing it followed by
// the traffic its writes and reads take (FuzzedHidBackend.h). An operation
// that succeeds has the answer to its command in the channel's reply buffer,
// no fault, and the answer's payload copied out; one that fails says why.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "FuzzedHidBackend.h"
#include "platform/sys/DebugOutput.h"
#include "update/UpdateProtocol.h"

namespace {

struct Outcome {
    std::uint16_t command = 0;
    bool answered = false;
    std::uint32_t copied = 0; // answer payload bytes the operation hands back
};

using Payload = std::array<std::uint8_t, MAX_PAYLOAD>;

// The operations as the flash update and the dialog's probe call them.
Outcome Run(UpdateProtocol& protocol, std::uint8_t choice, Payload& out)
{
    constexpr Payload chunk{0x4B, 0x6F, 0x72, 0x76, 0x61, 0x6E};
    switch (choice % 7) {
    case 0:
        return {CMD_DEVICE_INFO, protocol.ReadDeviceInfo(out.data(), 2), 2};
    case 1:
        return {CMD_FLASH_LAYOUT,
                protocol.FlashExchange(CMD_FLASH_LAYOUT, nullptr, 0, 0, 0, out.data(), FlashLayout::BYTES, 0),
                FlashLayout::BYTES};
    case 2: {
        const auto query = RegionQuery{}.Encode();
        return {CMD_REGION_CRC,
                protocol.FlashExchange(CMD_REGION_CRC, query.data(), RegionQuery::BYTES, 0, RegionQuery::BYTES,
                                       out.data(), 4, 0),
                4};
    }
    case 3:
        return {CMD_SAVE_HEAD, protocol.FlashExchange(CMD_SAVE_HEAD, nullptr, 0, 0, 0, nullptr, 0, 0), 0};
    case 4:
        return {CMD_ERASE_BLOCK, protocol.EraseBlock(0, REGION_SIZE), 0};
    case 5:
        return {CMD_WRITE_DATA, protocol.WriteChunk(chunk.data(), 0, MAX_PAYLOAD, MAX_PAYLOAD), 0};
    default:
        return {CMD_END_UPDATE, protocol.EndUpdate(), 0};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedByteStream stream({data, size});
    FuzzedHidBackend backend(stream);
    platform::sys::SilentDebugOutput debugOutput;
    GamepadChannel hid(backend, debugOutput);
    FuzzCheck(hid.Find().Ok() && hid.Open().Ok(), "the fuzzed gamepad opens");
    UpdateProtocol protocol(hid, [](std::chrono::milliseconds) {});

    while (const auto choice = stream.Next()) {
        Payload out{};
        const Outcome outcome = Run(protocol, *choice, out);
        if (!outcome.answered) {
            FuzzCheck(protocol.LastFault() != ExchangeFault::None, "a failed operation says why");
            continue;
        }
        FuzzCheck(IsReplyTo(hid.InReport(), outcome.command), "a successful operation read its answer");
        FuzzCheck(protocol.LastFault() == ExchangeFault::None, "a successful operation has no fault");
        FuzzCheck(std::equal(out.begin(), out.begin() + outcome.copied, hid.InReport().begin() + reply_field::PAYLOAD),
                  "the answer's payload is handed back");
    }
    return 0;
}
