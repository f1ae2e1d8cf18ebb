#pragma once
// The one channel to the gamepad: finds it among the present HID interfaces by
// vendor and product ID, subscribes its owner to HID arrival and removal,
// opens it for report traffic and moves single reports over it.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/hid/HidBackend.h"
#include "platform/sys/DebugOutput.h"

inline constexpr std::uint16_t TARGET_VENDOR_ID = 0x4E51;
inline constexpr std::uint16_t TARGET_PRODUCT_ID = 0x0B73;

// Results of CHid::ReadReport.
inline constexpr std::uint32_t READ_REPORT_OK = 0;
inline constexpr std::uint32_t READ_REPORT_NOT_OPEN = 128;
inline constexpr std::uint32_t READ_REPORT_TIMEOUT = 258;
inline constexpr std::uint32_t READ_REPORT_FAILED = 0xFFFFFFFF;

// Read time-outs: before the first opening, and once the gamepad is open.
inline constexpr std::uint32_t INITIAL_READ_TIMEOUT_MS = 10;
inline constexpr std::uint32_t OPEN_READ_TIMEOUT_MS = 200;

// True for the gamepad's vendor and product ID.
inline bool IsTargetDevice(const std::optional<platform::hid::DeviceIds>& ids)
{
    return ids && ids->vendorId == TARGET_VENDOR_ID && ids->productId == TARGET_PRODUCT_ID;
}

// Set whenever a search finds the gamepad; never cleared.
extern std::atomic<int> g_bTargetModel;

// Output report buffer shared by every CHid::WriteReport: each call rewrites
// the report ID and the bytes it is given; the tail keeps what earlier calls
// left there.
extern platform::hid::ReportBuffer g_outReport;

class CHid {
public:
    CHid(platform::hid::HidBackend& backend, platform::sys::DebugOutput& debugOutput);
    virtual ~CHid();
    CHid(const CHid&) = delete;
    CHid& operator=(const CHid&) = delete;

    // The target of device notifications; set before the first DetectDevice.
    void SetNotifyTarget(platform::hid::DeviceEventTarget* target) { m_hNotifyWnd = target; }

    // 1 when the gamepad is present. The first call also subscribes the notify
    // target to HID arrival and removal, once, whatever it finds.
    int DetectDevice();
    // 1 when found: `probe` then holds an open handle to it, which the caller
    // closes. Sets m_DevicePath and g_bTargetModel on a match.
    int FindDevice(std::unique_ptr<platform::hid::HidHandle>& probe);
    int RegisterForArrival();
    // Like a search that looks at `path` alone: 1 when the interface there is
    // the gamepad, which then becomes the one OpenDevice opens.
    int SelectDevice(const std::string& path);
    // Opens the path of the last successful search: a write-only and a
    // read-only handle. Each new handle replaces (and closes) the earlier one.
    int OpenDevice();
    void SetReadTimeout(std::uint32_t milliseconds) { m_ReadTimeout = milliseconds; }

    // Writes g_outReport: report ID 0, then `length` bytes of data, then
    // whatever tail g_outReport holds. 0 when not open or the write failed.
    int WriteReport(const std::uint8_t* data, std::uint8_t length);
    // Writes exactly length + 1 bytes: the report ID, then the data.
    int WriteReportEx(const std::uint8_t* data, std::uint8_t reportId, std::uint8_t length);
    // Reads one input report and hands its data bytes (without the report ID)
    // to `data`. One of the READ_REPORT_* results.
    std::uint32_t ReadReport(std::uint8_t* data, std::uint8_t length);

    const std::string& DevicePath() const { return m_DevicePath; }
    std::uint32_t ReadTimeout() const { return m_ReadTimeout; }
    bool IsWriteOpen() const { return m_hWrite != nullptr; }
    bool IsReadOpen() const { return m_hRead != nullptr; }
    bool IsNotifyRegistered() const { return m_bNotifyRegistered != 0; }
    bool HasNotification() const { return m_hDevNotify != nullptr; }

private:
    // Opens `path` read-write into `probe` and keeps it open when it carries
    // the target IDs; a match becomes m_DevicePath.
    bool ProbeForTarget(const std::string& path, std::unique_ptr<platform::hid::HidHandle>& probe);

    platform::hid::HidBackend& m_backend;
    platform::sys::DebugOutput& m_debugOutput;

    platform::hid::DeviceEventTarget* m_hNotifyWnd = nullptr;
    std::unique_ptr<platform::hid::HidHandle> m_hWrite;
    std::unique_ptr<platform::hid::HidHandle> m_hRead;
    std::string m_DevicePath;
    std::uint32_t m_ReadTimeout = INITIAL_READ_TIMEOUT_MS;
    int m_bNotifyRegistered = 0;
    std::unique_ptr<platform::hid::DeviceNotification> m_hDevNotify;
};
