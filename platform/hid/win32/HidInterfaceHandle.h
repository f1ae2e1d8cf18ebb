#pragma once
// One open HID interface (or any handle that behaves like one: one WriteFile
// is one output report, one ReadFile one input report), opened with
// FILE_FLAG_OVERLAPPED: every read and write waits at most a bounded time, as
// Windows puts no time-out of its own on HID reports.

#include <memory>

#include "platform/hid/HidBackend.h"
#include "platform/hid/win32/HidApi.h"
#include "platform/sys/win32/UniqueHandle.h"

namespace platform::hid::win32 {

class HidInterfaceHandle final : public HidHandle {
public:
    // Keeps `api` for as long as it lives.
    HidInterfaceHandle(std::shared_ptr<const HidApi> api, sys::win32::UniqueHandle file);

    // HidD_GetAttributes; null when the interface does not answer it.
    std::optional<DeviceIds> Ids() override;
    // HidP_GetCaps over the interface's preparsed data; nothing for a handle
    // that is no HID interface.
    std::optional<ReportLengths> Lengths() override;
    // One WriteFile of the report as given, report ID first; the HID class
    // driver takes only writes of the output report's length. True when all
    // of it was written within WRITE_TIMEOUT_MS; a write still waiting then
    // (a device that takes no more reports) is cancelled and fails.
    bool Write(std::span<const std::uint8_t> report) override;
    // One overlapped ReadFile: the HID class driver hands over a whole input
    // report, report ID first (0 for unnumbered reports). Any failure,
    // whatever its code, is Failed: a removed device fails with various codes
    // (Wine: access denied).
    ReadOutcome Read(ReportBuffer& report, std::uint32_t timeoutMs) override;

private:
    const std::shared_ptr<const HidApi> m_api;
    const sys::win32::UniqueHandle m_file;
};

} // namespace platform::hid::win32
