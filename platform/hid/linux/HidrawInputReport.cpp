#include "platform/hid/linux/HidrawInputReport.h"

#include <algorithm>

namespace platform::hid::hidraw {

ReportBuffer ReportFromHidrawRead(std::span<const std::uint8_t> received)
{
    ReportBuffer report{};
    const bool numbered = received.size() >= REPORT_BYTES;
    const auto firstDataByte = numbered ? report.begin() : report.begin() + 1;
    const std::size_t count = std::min<std::size_t>(received.size(), report.end() - firstDataByte);
    std::copy_n(received.begin(), count, firstDataByte);
    return report;
}

} // namespace platform::hid::hidraw
