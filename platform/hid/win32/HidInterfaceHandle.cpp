/*
 * Answers queries and moves reports over one open handle. Queries go through the HidApi table;
 * reads and writes go through the overlapped helpers, whose status and byte count are turned into
 * the interface's own results.
 */
#include "platform/hid/win32/HidInterfaceHandle.h"

#include <memory>
#include <type_traits>

#include "platform/hid/win32/OverlappedIo.h"

namespace platform::hid::win32 {

HidInterfaceHandle::HidInterfaceHandle(std::shared_ptr<const HidApi> api, sys::win32::UniqueHandle file)
    : m_api(std::move(api)), m_file(std::move(file))
{
}

std::optional<DeviceIds> HidInterfaceHandle::Ids()
{
    HIDD_ATTRIBUTES attributes{};
    // The size must be set before the call, as HidD_GetAttributes expects it from the caller.
    attributes.Size = sizeof attributes;
    if (!m_api->HidD_GetAttributes(m_file.Get(), &attributes))
        return std::nullopt;
    return DeviceIds{attributes.VendorID, attributes.ProductID};
}

std::optional<ReportLengths> HidInterfaceHandle::Lengths()
{
    PHIDP_PREPARSED_DATA parsed = nullptr;
    if (!m_api->HidD_GetPreparsedData(m_file.Get(), &parsed))
        return std::nullopt;
    // Takes ownership only after the query succeeded, and frees the data on both returns below.
    const std::unique_ptr<std::remove_pointer_t<PHIDP_PREPARSED_DATA>, decltype(HidApi::HidD_FreePreparsedData)> owned(
        parsed, m_api->HidD_FreePreparsedData);
    HIDP_CAPS caps{};
    if (m_api->HidP_GetCaps(parsed, &caps) != HIDP_STATUS_SUCCESS)
        return std::nullopt;
    // Both lengths count the report ID byte: 64 bytes of data give 65.
    return ReportLengths{caps.InputReportByteLength, caps.OutputReportByteLength};
}

bool HidInterfaceHandle::Write(std::span<const std::uint8_t> report)
{
    const IoCompletion written = WriteOverlapped(m_file.Get(), report, WRITE_TIMEOUT_MS);
    // A partial write counts as failure: 64 of 65 bytes gives false.
    return written.status == IoStatus::Completed && written.bytes == report.size();
}

ReadOutcome HidInterfaceHandle::Read(ReportBuffer& report, std::uint32_t timeoutMs)
{
    // This call's own buffer: the caller's is written only with a report.
    ReportBuffer received{};
    const IoCompletion read = ReadOverlapped(m_file.Get(), received, timeoutMs);
    // Only a completed read goes on past the switch; the other outcomes return with the caller's
    // buffer untouched.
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
