/*
 * Lays the bytes of one read into a zeroed, fixed-size report whose first byte is the report ID.
 */
#include "platform/hid/linux/HidrawInputReport.h"

#include <algorithm>

namespace platform::hid::hidraw {

ReportBuffer ReportFromHidrawRead(std::span<const std::uint8_t> received, std::optional<bool> numbered)
{
    ReportBuffer report{};
    const std::size_t firstDataByte = numbered.value_or(received.size() >= REPORT_BYTES) ? 0 : 1;
    // An unnumbered report starts at index 1, so one less byte fits.
    const std::size_t count = std::min(received.size(), report.size() - firstDataByte);
    std::copy_n(received.begin(), count, report.begin() + firstDataByte);
    return report;
}

} // namespace platform::hid::hidraw
