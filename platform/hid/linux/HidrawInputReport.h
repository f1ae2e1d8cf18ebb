#pragma once
// What one hidraw read() hands over, as the report the channel expects.
//
// hidraw passes a report on as the device sent it: with its report ID byte
// first when the device numbers its reports, without one when it does not.
// The device's report descriptor says which; unnumbered reports get report
// ID 0 in front. Where the descriptor could not be had, the length tells the
// two apart for this gamepad, whose input report carries 64 data bytes
// (reads ask for REPORT_BYTES): a full read is a numbered report.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/hid/HidBackend.h"

namespace platform::hid::hidraw {

// `received` holds 1 to REPORT_BYTES bytes; what it does not fill stays 0.
// `numbered` is what the descriptor says, when known.
ReportBuffer ReportFromHidrawRead(std::span<const std::uint8_t> received, std::optional<bool> numbered);

} // namespace platform::hid::hidraw
