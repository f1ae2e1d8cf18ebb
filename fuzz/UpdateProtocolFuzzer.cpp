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

using Payload = std::array<std::uint8_t, update::MAX_PAYLOAD>;

// The operations as the flash update and the dialog's probe call them.
Outcome Run(update::UpdateProtocol& protocol, std::uint8_t choice, Payload& out)
{
    constexpr Payload chunk{0x4B, 0x6F, 0x72, 0x76, 0x61, 0x6E};
    switch (choice % 7) {
    case 0:
        return {update::CMD_DEVICE_INFO, protocol.ReadDeviceInfo(out.data(), 2), 2};
    case 1:
        return {update::CMD_FLASH_LAYOUT,
                protocol.FlashExchange(update::CMD_FLASH_LAYOUT, nullptr, 0, 0, 0, out.data(),
                                       update::FlashLayout::BYTES, 0),
                update::FlashLayout::BYTES};
    case 2: {
        const auto query = update::RegionQuery{}.Encode();
        return {update::CMD_REGION_CRC,
                protocol.FlashExchange(update::CMD_REGION_CRC, query.data(), update::RegionQuery::BYTES, 0,
                                       update::RegionQuery::BYTES, out.data(), 4, 0),
                4};
    }
    case 3:
        return {update::CMD_SAVE_HEAD, protocol.FlashExchange(update::CMD_SAVE_HEAD, nullptr, 0, 0, 0, nullptr, 0, 0),
                0};
    case 4:
        return {update::CMD_ERASE_BLOCK, protocol.EraseBlock(0, update::REGION_SIZE), 0};
    case 5:
        return {update::CMD_WRITE_DATA, protocol.WriteChunk(chunk.data(), 0, update::MAX_PAYLOAD, update::MAX_PAYLOAD),
                0};
    default:
        return {update::CMD_END_UPDATE, protocol.EndUpdate(), 0};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedByteStream stream({data, size});
    FuzzedHidBackend backend(stream);
    platform::sys::SilentDebugOutput debugOutput;
    update::GamepadChannel hid(backend, debugOutput);
    FuzzCheck(hid.Find().Ok() && hid.Open().Ok(), "the fuzzed gamepad opens");
    update::UpdateProtocol protocol(hid, [](std::chrono::milliseconds) {});

    while (const auto choice = stream.Next()) {
        Payload out{};
        const Outcome outcome = Run(protocol, *choice, out);
        if (!outcome.answered) {
            FuzzCheck(protocol.LastFault() != update::ExchangeFault::None, "a failed operation says why");
            continue;
        }
        FuzzCheck(update::IsReplyTo(hid.InReport(), outcome.command), "a successful operation read its answer");
        FuzzCheck(protocol.LastFault() == update::ExchangeFault::None, "a successful operation has no fault");
        FuzzCheck(std::equal(out.begin(), out.begin() + outcome.copied,
                             hid.InReport().begin() + update::reply_field::PAYLOAD),
                  "the answer's payload is handed back");
    }
    return 0;
}
