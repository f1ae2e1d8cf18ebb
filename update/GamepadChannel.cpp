#include "update/GamepadChannel.h"

#include <algorithm>

namespace update {

using platform::hid::Access;
using platform::hid::ClaimResult;
using platform::hid::HidBackend;
using platform::hid::HidHandle;
using platform::hid::InterfaceInfo;
using platform::hid::OpenError;
using platform::hid::OpenResult;
using platform::hid::ReadOutcome;
using platform::hid::REPORT_BYTES;
using platform::hid::ReportBuffer;
using platform::hid::ReportLengths;

namespace {

ChannelStatus Refused(const std::string& path, OpenError error, const std::string& systemReason)
{
    switch (error) {
    case OpenError::PermissionDenied:
        return {ChannelProblem::NoPermission, path, systemReason};
    case OpenError::Busy:
        return {ChannelProblem::Busy, path, systemReason};
    case OpenError::Other:
        return {ChannelProblem::Other, path, systemReason};
    case OpenError::NotFound:
    case OpenError::None:
        break;
    }
    return {ChannelProblem::NotFound, path, systemReason};
}

ChannelStatus Refused(const std::string& path, const OpenResult& opened)
{
    return Refused(path, opened.error, opened.systemReason);
}

// Why an interface with the gamepad's IDs is not the one that carries its
// reports (a gamepad may show several collections, each an interface of its
// own); empty when it may be. One whose system does not tell the lengths
// may be.
std::string ReportLengthsRefusal(HidHandle& handle)
{
    const std::optional<ReportLengths> lengths = handle.Lengths();
    if (!lengths || (lengths->input == REPORT_BYTES && lengths->output == REPORT_BYTES))
        return {};
    return "its reports are " + std::to_string(lengths->input) + " bytes in and " + std::to_string(lengths->output) +
           " out, not " + std::to_string(REPORT_BYTES);
}

// Opens `path` read-write; when it is the gamepad, `probe` keeps the handle.
ChannelStatus Probe(HidBackend& backend, const std::string& path, std::unique_ptr<HidHandle>& probe)
{
    OpenResult opened = backend.Open(path, Access::ReadWrite);
    if (!opened.handle)
        return Refused(path, opened);
    if (!IsTargetDevice(opened.handle->Ids()))
        return {ChannelProblem::NotTheGamepad, path, {}};
    if (std::string refusal = ReportLengthsRefusal(*opened.handle); !refusal.empty())
        return {ChannelProblem::NotTheGamepad, path, {}, std::move(refusal)};
    probe = std::move(opened.handle);
    return {ChannelProblem::None, path, {}};
}

// An interface the system lists with other IDs is not worth opening; one it
// lists without IDs may still be the gamepad.
bool MayBeTheGamepad(const InterfaceInfo& candidate)
{
    return !candidate.knownIds || IsTargetDevice(candidate.knownIds);
}

// Whether a failed probe of an interface listed with the gamepad's IDs tells
// the user what is in the way: that it is there, but cannot be had.
bool IsInTheWay(const InterfaceInfo& candidate, const ChannelStatus& status)
{
    return IsTargetDevice(candidate.knownIds) &&
           (status.problem == ChannelProblem::NoPermission || status.problem == ChannelProblem::Other);
}

// Of two reasons a search failed, the one that tells the user most.
int Weight(ChannelProblem problem)
{
    switch (problem) {
    case ChannelProblem::NoPermission:
        return 2;
    case ChannelProblem::Other:
        return 1;
    default:
        return 0;
    }
}

} // namespace

GamepadChannel::GamepadChannel(HidBackend& backend, platform::sys::DebugOutput& debugOutput)
    : m_backend(backend), m_debugOutput(debugOutput), m_memory{m_ownInReport, m_ownOutReport, m_ownTargetModel}
{
}

GamepadChannel::GamepadChannel(HidBackend& backend, platform::sys::DebugOutput& debugOutput, ChannelMemory memory)
    : m_backend(backend), m_debugOutput(debugOutput), m_memory(memory)
{
}

GamepadChannel::~GamepadChannel()
{
    Close();
}

void GamepadChannel::Remember(const std::string& path)
{
    m_DevicePath = path;
    m_debugOutput.Write("m_DevicePath:" + m_DevicePath + "\n");
    m_memory.targetModel = 1;
}

ChannelStatus GamepadChannel::Find(std::unique_ptr<HidHandle>& probe)
{
    ChannelStatus failure{ChannelProblem::NotFound, {}, {}};
    for (const InterfaceInfo& candidate : m_backend.ListInterfaces()) {
        if (!MayBeTheGamepad(candidate))
            continue;
        // Interfaces the system holds exclusively (keyboards, mice) cannot
        // be opened for reading and writing; they are skipped.
        ChannelStatus status = Probe(m_backend, candidate.path, probe);
        if (status.Ok()) {
            Remember(candidate.path);
            return status;
        }
        if (!status.mismatch.empty())
            m_debugOutput.Write("skipped " + candidate.path + ": " + status.mismatch + "\n");
        if (IsInTheWay(candidate, status) && Weight(status.problem) > Weight(failure.problem))
            failure = std::move(status);
    }
    return failure;
}

ChannelStatus GamepadChannel::Find()
{
    std::unique_ptr<HidHandle> probe;
    return Find(probe);
}

ChannelStatus GamepadChannel::Select(const std::string& path)
{
    std::unique_ptr<HidHandle> probe;
    ChannelStatus status = Probe(m_backend, path, probe);
    if (status.Ok())
        Remember(path);
    return status;
}

ChannelStatus GamepadChannel::Open()
{
    // The earlier claim would stand in the way of the new one.
    Close();
    ClaimResult claimed = m_backend.Claim(m_DevicePath);
    m_heldElsewhere = claimed.error == OpenError::Busy;
    if (!claimed.claim)
        return Refused(m_DevicePath, claimed.error, claimed.systemReason);
    m_claim = std::move(claimed.claim);
    OpenResult write = m_backend.Open(m_DevicePath, Access::WriteOnly);
    m_hWrite = std::move(write.handle);
    if (!m_hWrite)
        return Refused(m_DevicePath, write);
    OpenResult read = m_backend.Open(m_DevicePath, Access::ReadOnly);
    m_hRead = std::move(read.handle);
    if (!m_hRead)
        return Refused(m_DevicePath, read);
    SetReadTimeout(OPEN_READ_TIMEOUT_MS);
    return {ChannelProblem::None, m_DevicePath, {}};
}

void GamepadChannel::Close()
{
    m_hWrite.reset();
    m_hRead.reset();
    m_claim.reset();
}

bool GamepadChannel::Send(std::span<const std::uint8_t> data)
{
    ReportBuffer& report = m_memory.outReport;
    report[0] = 0;
    std::copy_n(data.begin(), std::min(data.size(), report.size() - 1), report.begin() + 1);
    return m_hWrite && m_hWrite->Write(report);
}

bool GamepadChannel::SendExactly(std::uint8_t reportId, std::span<const std::uint8_t> data)
{
    ReportBuffer report{};
    const std::size_t count = std::min(data.size(), report.size() - 1);
    report[0] = reportId;
    std::copy_n(data.begin(), count, report.begin() + 1);
    return m_hWrite && m_hWrite->Write(std::span<const std::uint8_t>(report.data(), count + 1));
}

ReportRead GamepadChannel::Receive(std::span<std::uint8_t> destination)
{
    return Receive(destination, m_ReadTimeout);
}

ReportRead GamepadChannel::Receive(std::span<std::uint8_t> destination, std::uint32_t timeoutMs)
{
    if (!m_hRead)
        return ReportRead::Gone;
    // The backend finishes with this buffer before Read returns, also after a
    // time-out or a failure, so a local buffer is safe.
    ReportBuffer report{};
    switch (m_hRead->Read(report, timeoutMs)) {
    case ReadOutcome::Report:
        std::copy_n(report.begin() + 1, std::min(destination.size(), report.size() - 1), destination.begin());
        return ReportRead::Report;
    case ReadOutcome::TimedOut:
        return ReportRead::TimedOut;
    case ReadOutcome::Failed:
        break;
    }
    return ReportRead::Gone;
}

std::size_t GamepadChannel::DiscardInput(const std::function<void(const ReportData&)>& dropped)
{
    if (!m_hRead)
        return 0;
    if (!dropped)
        return m_hRead->DiscardInput();
    return m_hRead->DiscardInput([&dropped](const ReportBuffer& report) {
        ReportData data{};
        std::copy_n(report.begin() + 1, data.size(), data.begin());
        dropped(data);
    });
}

std::vector<ChannelStatus> SurveyGamepads(HidBackend& backend)
{
    std::vector<ChannelStatus> gamepads;
    for (const InterfaceInfo& candidate : backend.ListInterfaces()) {
        if (!MayBeTheGamepad(candidate))
            continue;
        std::unique_ptr<HidHandle> probe;
        ChannelStatus status = Probe(backend, candidate.path, probe);
        if (status.Ok() || IsInTheWay(candidate, status))
            gamepads.push_back(std::move(status));
    }
    return gamepads;
}

} // namespace update
