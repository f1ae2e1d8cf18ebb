/*
 * Builds command frames for single requests, wraps them as output reports, and cuts answers back
 * out of input reports. A test passes a frame from one of the request builders through ReportOf to
 * a handle's Write, then puts the report it reads through DataOf and, for the bytes the answer
 * carries, PayloadOf. The functions keep no state, so threads can use them side by side.
 */
#pragma once
// Requests as the host puts them on the wire, and the answers' fields, for
// driving an emulated gamepad directly.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/hid/HidBackend.h"
#include "update/ByteOrder.h"
#include "update/CommandFrame.h"

namespace emulator::test {

// An output report: report ID 0, then the frame.
inline std::vector<std::uint8_t> ReportOf(const update::CommandFrame& frame)
{
    const update::FrameBytes bytes = frame.Encode();
    std::vector<std::uint8_t> report{0};
    report.insert(report.end(), bytes.begin(), bytes.end());
    return report;
}

inline update::CommandFrame Request(std::uint16_t command)
{
    std::uint32_t copied = 0;
    return update::CommandFrame::Build(nullptr, 0, 0, 0, command, 0, false, copied);
}

inline update::CommandFrame EraseRequest(std::uint32_t offset, std::uint32_t length)
{
    std::uint32_t copied = 0;
    return update::CommandFrame::Build(nullptr, 0, offset, length, update::CMD_ERASE_BLOCK, 0, true, copied);
}

inline update::CommandFrame WriteRequest(std::uint32_t offset, std::span<const std::uint8_t> data)
{
    std::uint32_t copied = 0;
    return update::CommandFrame::Build(data.data(), static_cast<std::uint32_t>(data.size()), offset, 0x10000,
                                       update::CMD_WRITE_DATA, 0, true, copied);
}

inline update::CommandFrame RegionCrcRequest(std::uint32_t offset, std::uint32_t length)
{
    // The range travels as the frame's payload here, so the frame's own offset and length
    // arguments stay 0; EraseRequest passes its range in those arguments instead.
    const auto query = update::RegionQuery{offset, length, 0}.Encode();
    std::uint32_t copied = 0;
    return update::CommandFrame::Build(query.data(), update::RegionQuery::BYTES, 0, 0, update::CMD_REGION_CRC, 0, false,
                                       copied);
}

// The 64 data bytes of an input report.
inline update::FrameBytes DataOf(const platform::hid::ReportBuffer& report)
{
    update::FrameBytes data{};
    // Starting at index 1 skips the report ID. The copy has no bound on the target side, so data
    // must hold at least report.size() - 1 bytes.
    std::copy(report.begin() + 1, report.end(), data.begin());
    return data;
}

inline std::vector<std::uint8_t> PayloadOf(const update::FrameBytes& reply, std::size_t length)
{
    // The length is not compared with the reply: PAYLOAD + length must stay within the frame.
    return {reply.begin() + update::reply_field::PAYLOAD, reply.begin() + update::reply_field::PAYLOAD + length};
}

} // namespace emulator::test
