#include "platform/hid/win32/HidInterfaceHandle.h"

#include "platform/hid/win32/HidApi.h"
#include "platform/hid/win32/OverlappedIo.h"

namespace platform::hid::win32 {

HidInterfaceHandle::HidInterfaceHandle(sys::win32::UniqueHandle file, IoMode io) : m_file(std::move(file)), m_io(io) {}

std::optional<DeviceIds> HidInterfaceHandle::Ids()
{
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (!::HidD_GetAttributes(m_file.Get(), &attributes))
        return std::nullopt;
    return DeviceIds{attributes.VendorID, attributes.ProductID};
}

bool HidInterfaceHandle::Write(std::span<const std::uint8_t> report)
{
    const auto size = static_cast<DWORD>(report.size());
    if (m_io == IoMode::Overlapped) {
        const IoCompletion written = WriteOverlapped(m_file.Get(), report, INFINITE);
        return written.status == IoStatus::Completed && written.bytes == size;
    }
    DWORD written = 0;
    return ::WriteFile(m_file.Get(), report.data(), size, &written, nullptr) && written == size;
}

ReadOutcome HidInterfaceHandle::Read(ReportBuffer& report, std::uint32_t timeoutMs)
{
    if (m_io != IoMode::Overlapped)
        return ReadOutcome::Failed;
    // This call's own buffer: the caller's is written only with a report.
    ReportBuffer received{};
    const IoCompletion read = ReadOverlapped(m_file.Get(), received, timeoutMs);
    switch (read.status) {
    case IoStatus::Completed:
        break;
    case IoStatus::TimedOut:
        return ReadOutcome::TimedOut;
    case IoStatus::Failed:
        return ReadOutcome::Failed;
    }
    if (read.bytes == 0)
        return ReadOutcome::Failed; // no report at all
    report = received;              // as it came; what a shorter report leaves stays 0
    return ReadOutcome::Report;
}

} // namespace platform::hid::win32
