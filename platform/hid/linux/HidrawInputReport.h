#pragma once
// What one hidraw read() hands over, as the report the channel expects.
//
// hidraw passes a report on as the device sent it: with its report ID byte
// first when the device numbers its reports, without one when it does not.
// Reads ask for REPORT_BYTES, so the length tells the two apart for this
// gamepad, whose input report carries 64 data bytes: a full REPORT_BYTES read
// is a numbered report, taken as it is; a shorter read is the data of an
// unnumbered report, which gets report ID 0 in front.

#include <cstdint>
#include <span>

#include "platform/hid/HidBackend.h"

namespace platform::hid::hidraw {

// `received` holds 1 to REPORT_BYTES bytes; what it does not fill stays 0.
ReportBuffer ReportFromHidrawRead(std::span<const std::uint8_t> received);

} // namespace platform::hid::hidraw
