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
inline std::vector<std::uint8_t> ReportOf(const CommandFrame& frame)
{
    const FrameBytes bytes = frame.Encode();
    std::vector<std::uint8_t> report{0};
    report.insert(report.end(), bytes.begin(), bytes.end());
    return report;
}

inline CommandFrame Request(std::uint16_t command)
{
    std::uint32_t copied = 0;
    return CommandFrame::Build(nullptr, 0, 0, 0, command, 0, false, copied);
}

inline CommandFrame EraseRequest(std::uint32_t offset, std::uint32_t length)
{
    std::uint32_t copied = 0;
    return CommandFrame::Build(nullptr, 0, offset, length, CMD_ERASE_BLOCK, 0, true, copied);
}

inline CommandFrame WriteRequest(std::uint32_t offset, std::span<const std::uint8_t> data)
{
    std::uint32_t copied = 0;
    return CommandFrame::Build(data.data(), static_cast<std::uint32_t>(data.size()), offset, 0x10000, CMD_WRITE_DATA, 0,
                               true, copied);
}

inline CommandFrame RegionCrcRequest(std::uint32_t offset, std::uint32_t length)
{
    const auto query = RegionQuery{offset, length, 0}.Encode();
    std::uint32_t copied = 0;
    return CommandFrame::Build(query.data(), RegionQuery::BYTES, 0, 0, CMD_REGION_CRC, 0, false, copied);
}

// The 64 data bytes of an input report.
inline FrameBytes DataOf(const platform::hid::ReportBuffer& report)
{
    FrameBytes data{};
    std::copy(report.begin() + 1, report.end(), data.begin());
    return data;
}

inline std::vector<std::uint8_t> PayloadOf(const FrameBytes& reply, std::size_t length)
{
    return {reply.begin() + reply_field::PAYLOAD, reply.begin() + reply_field::PAYLOAD + length};
}

} // namespace emulator::test
