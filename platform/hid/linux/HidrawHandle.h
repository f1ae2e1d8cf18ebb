#pragma once
// One open hidraw node (or any file that behaves like one): plain write(),
// poll() and read() on its descriptor.

#include "platform/hid/HidBackend.h"
#include "platform/hid/ReportDescriptor.h"
#include "platform/hid/linux/UniqueFd.h"

namespace platform::hid::hidraw {

class HidrawHandle final : public HidHandle {
public:
    explicit HidrawHandle(UniqueFd fd);

    // HIDIOCGRAWINFO; null when the node does not answer it (a removed device).
    std::optional<DeviceIds> Ids() override;
    // One write() is one output report, report ID first as hidraw expects.
    bool Write(std::span<const std::uint8_t> report) override;
    // From the report descriptor (HIDIOCGRDESC), read when the handle is made.
    std::optional<ReportLengths> Lengths() override;
    // Waits in poll() and reads when a report is there. Reports a removed
    // device had queued are still read; after them it fails.
    ReadOutcome Read(ReportBuffer& report, std::uint32_t timeoutMs) override;

private:
    UniqueFd m_fd;
    std::optional<ReportLayout> m_layout; // nothing when the node gave no descriptor
};

} // namespace platform::hid::hidraw
