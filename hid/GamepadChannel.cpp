/*
 * Moves single reports between a caller and one HID interface. A search opens each candidate path
 * read-write, checks its IDs and remembers the first path that matches; OpenDevice then opens that
 * path again as two handles, one for each direction. A successful search therefore comes before
 * OpenDevice, and OpenDevice before reports can be written or read.
 */
#include "hid/GamepadChannel.h"

#include <algorithm>
#include <cstring>

using platform::hid::Access;
using platform::hid::HidHandle;
using platform::hid::ReadOutcome;
using platform::hid::ReportBuffer;

// The references in m_memory point at this object's own members, so a copied channel would go on
// using the first one's buffers.
GamepadChannel::GamepadChannel(platform::hid::HidBackend& backend, platform::sys::DebugOutput& debugOutput)
    : m_backend(backend), m_debugOutput(debugOutput), m_memory{m_ownInReport, m_ownOutReport, m_ownTargetModel}
{
}

// Only references are kept, so the caller's buffers must outlive the channel.
GamepadChannel::GamepadChannel(platform::hid::HidBackend& backend, platform::sys::DebugOutput& debugOutput,
                               ChannelMemory memory)
    : m_backend(backend), m_debugOutput(debugOutput), m_memory(memory)
{
}

GamepadChannel::~GamepadChannel()
{
    m_hWrite.reset();
    m_hRead.reset();
}

bool GamepadChannel::ProbeForTarget(const std::string& path, std::unique_ptr<HidHandle>& probe)
{
    // Interfaces the system holds exclusively (keyboards, mice) cannot be
    // opened for reading and writing; they are skipped without notice.
    probe = m_backend.Open(path, Access::ReadWrite).handle;
    if (!probe)
        return false;
    const auto ids = probe->Ids();
    if (!IsTargetDevice(ids)) {
        probe.reset();
        return false;
    }
    m_DevicePath = path;
    m_debugOutput.Write("m_DevicePath:" + m_DevicePath + "\n");
    m_memory.targetModel = 1;
    return true;
}

int GamepadChannel::FindDevice(std::unique_ptr<HidHandle>& probe)
{
    // The first match ends the search: with two matching gamepads, the one listed earlier is
    // chosen.
    for (const platform::hid::InterfaceInfo& candidate : m_backend.ListInterfaces())
        if (ProbeForTarget(candidate.path, probe))
            return 1;
    return 0;
}

int GamepadChannel::FindDevice()
{
    std::unique_ptr<HidHandle> probe;
    return FindDevice(probe);
}

int GamepadChannel::SelectDevice(const std::string& path)
{
    std::unique_ptr<HidHandle> probe;
    return ProbeForTarget(path, probe) ? 1 : 0;
}

int GamepadChannel::OpenDevice()
{
    // The new handle is opened before the assignment closes the old one. When only the read
    // opening fails, the result is 0 but the write handle stays open.
    m_hWrite = m_backend.Open(m_DevicePath, Access::WriteOnly).handle;
    if (!m_hWrite)
        return 0;
    m_hRead = m_backend.Open(m_DevicePath, Access::ReadOnly).handle;
    if (!m_hRead)
        return 0;
    SetReadTimeout(OPEN_READ_TIMEOUT_MS);
    return 1;
}

int GamepadChannel::WriteReport(const std::uint8_t* data, std::uint8_t length)
{
    // At most 64 bytes fit after the report ID, so a length of 200 copies 64. The buffer is filled
    // before the handle is checked, so even a call that returns 0 changes the tail later reports
    // carry.
    const std::size_t count = std::min<std::size_t>(length, m_memory.outReport.size() - 1);
    m_memory.outReport[0] = 0;
    if (count > 0)
        std::memcpy(&m_memory.outReport[1], data, count);
    if (!m_hWrite)
        return 0;
    return m_hWrite->Write(m_memory.outReport) ? 1 : 0;
}

int GamepadChannel::WriteReportEx(const std::uint8_t* data, std::uint8_t reportId, std::uint8_t length)
{
    // A fresh buffer keeps this report out of the shared output buffer and its tail; a length of
    // 10 sends 11 bytes.
    ReportBuffer report{};
    const std::size_t count = std::min<std::size_t>(length, report.size() - 1);
    report[0] = reportId;
    if (count > 0)
        std::memcpy(&report[1], data, count);
    if (!m_hWrite)
        return 0;
    return m_hWrite->Write(std::span<const std::uint8_t>(report.data(), count + 1)) ? 1 : 0;
}

std::uint32_t GamepadChannel::ReadReport(std::uint8_t* data, std::uint8_t length)
{
    if (!m_hRead)
        return READ_REPORT_NOT_OPEN;
    // The backend finishes with this buffer before Read returns, also after a
    // time-out or a failure, so a local buffer is safe.
    ReportBuffer report{};
    switch (m_hRead->Read(report, m_ReadTimeout)) {
    case ReadOutcome::Report: {
        // Bytes of `data` beyond the count keep their old values, as the whole of it does after a
        // time-out or failure.
        const std::size_t count = std::min<std::size_t>(length, report.size() - 1);
        if (count > 0)
            std::memcpy(data, &report[1], count);
        return READ_REPORT_OK;
    }
    case ReadOutcome::TimedOut:
        return READ_REPORT_TIMEOUT;
    case ReadOutcome::Failed:
        break;
    }
    return READ_REPORT_FAILED;
}
