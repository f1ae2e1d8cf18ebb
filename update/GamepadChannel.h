#pragma once
// One channel to one gamepad: finds it among the present HID interfaces by
// vendor and product ID, opens it for report traffic and moves single reports
// over it. Everything a channel keeps from one report to the next (the reply
// buffer, the output buffer and its tail, the handles, the model flag) is its
// own, so each gamepad connected at once has its own channel. Every result
// says what happened: which gamepad, and when it could not be had, why.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"
#include "platform/sys/DebugOutput.h"
#include "update/GamepadIds.h"

namespace update {

// Read time-outs: before the first opening, and once the gamepad is open.
inline constexpr std::uint32_t INITIAL_READ_TIMEOUT_MS = 10;
inline constexpr std::uint32_t OPEN_READ_TIMEOUT_MS = 200;

// The data of one input report, without its report ID.
inline constexpr std::size_t REPORT_DATA_SIZE = 64;
using ReportData = std::array<std::uint8_t, REPORT_DATA_SIZE>;

// True for the gamepad's vendor and product ID.
inline bool IsTargetDevice(const std::optional<platform::hid::DeviceIds>& ids)
{
    return ids && ids->vendorId == TARGET_VENDOR_ID && ids->productId == TARGET_PRODUCT_ID;
}

enum class ChannelProblem {
    None,
    NotFound,      // no gamepad is there (or the device there is gone)
    NoPermission,  // the gamepad is there, but the system does not let us open it
    NotTheGamepad, // the interface at the path carries other IDs, or other reports
    Busy,          // another updater holds the gamepad
    Other,         // the system refused for another reason; see systemReason
};

// What finding, selecting or opening the gamepad came to.
struct ChannelStatus {
    ChannelProblem problem = ChannelProblem::None;
    std::string path;          // the gamepad's, or the interface the problem is about; empty when none
    std::string systemReason;  // the system's own words for the refusal, when it gave any
    std::string mismatch = {}; // NotTheGamepad for an interface with its IDs: how it differs

    bool Ok() const { return problem == ChannelProblem::None; }
};

enum class ReportRead {
    Report,   // one report came; its data is in the destination
    TimedOut, // none came within the read time-out
    Gone,     // the channel is not open, or the read failed: the gamepad is gone
};

// Where a channel keeps what lasts from one report to the next.
struct ChannelMemory {
    // Every input report's data is read here by the protocol.
    ReportData& inReport;
    // The output buffer of Send: each call rewrites the report ID and the
    // bytes it is given; the tail keeps what earlier calls left there.
    platform::hid::ReportBuffer& outReport;
    // Set whenever a search finds the gamepad; never cleared.
    std::atomic<int>& targetModel;
};

class GamepadChannel {
public:
    GamepadChannel(platform::hid::HidBackend& backend, platform::sys::DebugOutput& debugOutput);
    ~GamepadChannel();
    GamepadChannel(const GamepadChannel&) = delete;
    GamepadChannel& operator=(const GamepadChannel&) = delete;

    // Searches the present interfaces, in the system's order, for the first
    // that is the gamepad; it becomes the one Open opens. Interfaces the
    // system lists with other IDs are never opened. When found, `probe` holds
    // an open handle to it, which the caller closes.
    ChannelStatus Find(std::unique_ptr<platform::hid::HidHandle>& probe);
    // The same search, closing the probe handle at once.
    ChannelStatus Find();
    // Like a search that looks at `path` alone.
    ChannelStatus Select(const std::string& path);
    // Opens the gamepad of the last successful search: claims it for this
    // channel (Busy while another updater holds it), then opens a write-only
    // and a read-only handle. An earlier opening is closed first.
    ChannelStatus Open();
    // Closes the report handles and lets the gamepad go; Open opens them again.
    void Close();
    void SetReadTimeout(std::uint32_t milliseconds) { m_ReadTimeout = milliseconds; }

    // Sends the output buffer: report ID 0, then `data`, then whatever tail
    // the buffer holds. False when not open or the write failed.
    bool Send(std::span<const std::uint8_t> data);
    // Sends exactly the report ID and `data`, nothing more.
    bool SendExactly(std::uint8_t reportId, std::span<const std::uint8_t> data);
    // Reads one input report and hands the first destination.size() of its
    // data bytes (without the report ID) to `destination`, which is left
    // untouched unless a report came.
    ReportRead Receive(std::span<std::uint8_t> destination);
    // The same, waiting at most timeoutMs instead of the read time-out.
    ReportRead Receive(std::span<std::uint8_t> destination, std::uint32_t timeoutMs);
    // Drops the input reports queued on the read handle: what came in since
    // the last read (a late answer to an earlier request) is no answer to
    // the next one. `dropped`, when given, sees each one's data first. How
    // many were dropped.
    std::size_t DiscardInput(const std::function<void(const ReportData&)>& dropped = nullptr);

    // The reply buffer the protocol reads every answer into.
    ReportData& InReport() { return m_memory.inReport; }
    const platform::hid::ReportBuffer& OutReport() const { return m_memory.outReport; }
    bool IsTargetModel() const { return m_memory.targetModel != 0; }

    const std::string& DevicePath() const { return m_DevicePath; }
    std::uint32_t ReadTimeout() const { return m_ReadTimeout; }
    bool IsWriteOpen() const { return m_hWrite != nullptr; }
    bool IsReadOpen() const { return m_hRead != nullptr; }
    // Whether the last Open found the gamepad held by another updater.
    bool WasHeldElsewhere() const { return m_heldElsewhere; }

protected:
    // For a face that keeps the channel's memory under names of its own.
    GamepadChannel(platform::hid::HidBackend& backend, platform::sys::DebugOutput& debugOutput, ChannelMemory memory);

    platform::hid::HidBackend& Backend() { return m_backend; }

private:
    // Makes `path` the gamepad's: the path Open opens, and the model flag.
    void Remember(const std::string& path);

    platform::hid::HidBackend& m_backend;
    platform::sys::DebugOutput& m_debugOutput;

    ReportData m_ownInReport{};
    platform::hid::ReportBuffer m_ownOutReport{};
    std::atomic<int> m_ownTargetModel{0};
    ChannelMemory m_memory;

    std::unique_ptr<platform::hid::InterfaceClaim> m_claim;
    bool m_heldElsewhere = false;
    std::unique_ptr<platform::hid::HidHandle> m_hWrite;
    std::unique_ptr<platform::hid::HidHandle> m_hRead;
    std::string m_DevicePath;
    std::uint32_t m_ReadTimeout = INITIAL_READ_TIMEOUT_MS;
};

// Every present interface that is, or is listed as, the gamepad, in the
// system's order: Ok for each that opens and is the gamepad, the problem for
// each listed with its IDs that does not open. Opens nothing else.
std::vector<ChannelStatus> SurveyGamepads(platform::hid::HidBackend& backend);

} // namespace update
