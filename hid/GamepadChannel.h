#pragma once
// One channel to one gamepad: finds it among the present HID interfaces by
// vendor and product ID, opens it for report traffic and moves single reports
// over it. Everything a channel keeps from one report to the next (the reply
// buffer, the output buffer and its tail, the handles, the model flag) is its
// own, so each gamepad connected at once has its own channel.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/hid/HidBackend.h"
#include "platform/sys/DebugOutput.h"
#include "update/GamepadIds.h"

// Results of GamepadChannel::ReadReport.
inline constexpr std::uint32_t READ_REPORT_OK = 0;
inline constexpr std::uint32_t READ_REPORT_NOT_OPEN = 128;
inline constexpr std::uint32_t READ_REPORT_TIMEOUT = 258;
inline constexpr std::uint32_t READ_REPORT_FAILED = 0xFFFFFFFF;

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

// Where a channel keeps what lasts from one report to the next.
struct ChannelMemory {
    // Every input report's data is read here by the protocol.
    ReportData& inReport;
    // The output buffer of WriteReport: each call rewrites the report ID and
    // the bytes it is given; the tail keeps what earlier calls left there.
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

    // 1 when found: `probe` then holds an open handle to it, which the caller
    // closes. Sets the device path and the model flag on a match.
    int FindDevice(std::unique_ptr<platform::hid::HidHandle>& probe);
    // The same search, closing the probe handle at once.
    int FindDevice();
    // Like a search that looks at `path` alone: 1 when the interface there is
    // the gamepad, which then becomes the one OpenDevice opens.
    int SelectDevice(const std::string& path);
    // Opens the path of the last successful search: a write-only and a
    // read-only handle. Each new handle replaces (and closes) the earlier one.
    int OpenDevice();
    void SetReadTimeout(std::uint32_t milliseconds) { m_ReadTimeout = milliseconds; }

    // Writes the output buffer: report ID 0, then `length` bytes of data, then
    // whatever tail the buffer holds. 0 when not open or the write failed.
    int WriteReport(const std::uint8_t* data, std::uint8_t length);
    // Writes exactly length + 1 bytes: the report ID, then the data.
    int WriteReportEx(const std::uint8_t* data, std::uint8_t reportId, std::uint8_t length);
    // Reads one input report and hands its data bytes (without the report ID)
    // to `data`. One of the READ_REPORT_* results.
    std::uint32_t ReadReport(std::uint8_t* data, std::uint8_t length);

    // The reply buffer the protocol reads every answer into.
    ReportData& InReport() { return m_memory.inReport; }
    const platform::hid::ReportBuffer& OutReport() const { return m_memory.outReport; }
    bool IsTargetModel() const { return m_memory.targetModel != 0; }

    const std::string& DevicePath() const { return m_DevicePath; }
    std::uint32_t ReadTimeout() const { return m_ReadTimeout; }
    bool IsWriteOpen() const { return m_hWrite != nullptr; }
    bool IsReadOpen() const { return m_hRead != nullptr; }

protected:
    // For a face that keeps the channel's memory under names of its own.
    GamepadChannel(platform::hid::HidBackend& backend, platform::sys::DebugOutput& debugOutput, ChannelMemory memory);

    platform::hid::HidBackend& Backend() { return m_backend; }

private:
    // Opens `path` read-write into `probe` and keeps it open when it carries
    // the target IDs; a match becomes the device path.
    bool ProbeForTarget(const std::string& path, std::unique_ptr<platform::hid::HidHandle>& probe);

    platform::hid::HidBackend& m_backend;
    platform::sys::DebugOutput& m_debugOutput;

    ReportData m_ownInReport{};
    platform::hid::ReportBuffer m_ownOutReport{};
    std::atomic<int> m_ownTargetModel{0};
    ChannelMemory m_memory;

    std::unique_ptr<platform::hid::HidHandle> m_hWrite;
    std::unique_ptr<platform::hid::HidHandle> m_hRead;
    std::string m_DevicePath;
    std::uint32_t m_ReadTimeout = INITIAL_READ_TIMEOUT_MS;
};
