#pragma once
// Wraps a HID backend and writes a time-stamped hex transcript of every
// report written and read through it, for diagnosing a gamepad's answers.
// Each line reaches the file as soon as it is complete.

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/hid/HidBackend.h"

namespace platform::hid {

class TracingHidBackend final : public HidBackend {
public:
    // `transcript` stays open for as long as the backend and its handles live.
    // With `nameDevices` (several devices at once) each report's line starts
    // with its device's path.
    TracingHidBackend(HidBackend& inner, std::FILE* transcript, bool nameDevices = false);

    std::vector<InterfaceInfo> ListInterfaces() override;
    OpenResult Open(const std::string& path, Access access) override;
    ClaimResult Claim(const std::string& path) override;
    std::unique_ptr<DeviceNotification> Subscribe(DeviceEventTarget& target) override;

    // One transcript line: seconds since the start, what, and the bytes.
    void Line(std::string_view what, std::span<const std::uint8_t> bytes = {});
    // The system's words for the first line that could not be written
    // (a full disk); empty while every line was. Reports go on regardless.
    std::string WriteFailure() const;

private:
    class Handle;

    HidBackend& m_inner;
    std::FILE* m_transcript;
    const bool m_nameDevices;
    mutable std::mutex m_mutex;
    std::string m_writeFailure;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace platform::hid
