#pragma once
// One open HID interface (or any handle that behaves like one: one WriteFile
// is one output report, one ReadFile one input report).

#include "platform/hid/HidBackend.h"
#include "platform/hid/win32/IoMode.h"
#include "platform/sys/win32/UniqueHandle.h"

namespace platform::hid::win32 {

class HidInterfaceHandle final : public HidHandle {
public:
    // `io` tells how `file` was opened.
    HidInterfaceHandle(sys::win32::UniqueHandle file, IoMode io);

    // HidD_GetAttributes; null when the interface does not answer it.
    std::optional<DeviceIds> Ids() override;
    // One WriteFile of the report as given, report ID first; the HID class
    // driver takes only writes of the output report's length. True when all
    // of it was written. Overlapped handles wait for the write to end.
    bool Write(std::span<const std::uint8_t> report) override;
    // One overlapped ReadFile: the HID class driver hands over a whole input
    // report, report ID first (0 for unnumbered reports). Any failure,
    // whatever its code, is Failed: a removed device fails with various codes
    // (Wine: access denied). Synchronous handles do not read: their read
    // could not be given up at the time-out.
    ReadOutcome Read(ReportBuffer& report, std::uint32_t timeoutMs) override;

private:
    const sys::win32::UniqueHandle m_file;
    const IoMode m_io;
};

} // namespace platform::hid::win32
