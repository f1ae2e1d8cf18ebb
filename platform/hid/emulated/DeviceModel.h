#pragma once
// The behaviour behind one emulated HID interface: what the wire carries back
// for each output report, and when.

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "platform/hid/HidBackend.h"

namespace platform::hid::emulated {

using Duration = std::chrono::nanoseconds;

struct TimedReport {
    ReportBuffer report{}; // report ID first
    Duration delay{};      // from the start of the write that caused it
};

struct WriteOutcome {
    bool written = true;  // false: the write fails (the device left mid-write)
    bool stalled = false; // the device takes no report: the write fails once the host's write bound has passed
    Duration writeTime{}; // how long the write call blocks
    std::vector<TimedReport> replies;
    std::optional<Duration> leaveAfter; // the device unplugs itself this long after the write started
};

class DeviceModel {
public:
    virtual ~DeviceModel() = default;
    // Called once per output report written to the interface, report ID first.
    // Calls are serialized by the backend.
    virtual WriteOutcome OnOutputReport(std::span<const std::uint8_t> report) = 0;
};

} // namespace platform::hid::emulated
