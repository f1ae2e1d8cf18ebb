#pragma once
// What a HID report descriptor says of the reports an interface carries: the
// longest input and output report, counted as Windows counts them (the report
// ID byte included, a 0 in front of unnumbered reports), and whether reports
// are numbered. hidraw hands over the descriptor; Windows tells the same
// lengths itself (HidP_GetCaps).

#include <cstdint>
#include <optional>
#include <span>

#include "platform/hid/HidBackend.h"

namespace platform::hid {

struct ReportLayout {
    ReportLengths lengths;
    bool numbered = false; // the descriptor gives its reports IDs
};

// Nothing for a descriptor that ends inside an item or pops more than it
// pushed.
std::optional<ReportLayout> ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

} // namespace platform::hid
