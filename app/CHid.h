#pragma once
// The dialog's one channel to the gamepad, under the names and results the
// dialog's code is written in: its memory is the process-wide g_inReport,
// g_outReport and g_bTargetModel, its operations answer 1/0 and the wait
// codes of a read, and it subscribes the dialog to HID arrival and removal.

#include <atomic>
#include <cstdint>
#include <memory>

#include "update/GamepadChannel.h"

// Results of CHid::ReadReport: the codes of the wait the read ends with.
inline constexpr std::uint32_t READ_REPORT_OK = 0;
inline constexpr std::uint32_t READ_REPORT_NOT_OPEN = 128;
inline constexpr std::uint32_t READ_REPORT_TIMEOUT = 258;
inline constexpr std::uint32_t READ_REPORT_FAILED = 0xFFFFFFFF;

// The one buffer every input report's data is read into.
extern update::ReportData g_inReport;
// Output report buffer shared by every CHid::WriteReport: each call rewrites
// the report ID and the bytes it is given; the tail keeps what earlier calls
// left there.
extern platform::hid::ReportBuffer g_outReport;
// Set whenever a search finds the gamepad; never cleared.
extern std::atomic<int> g_bTargetModel;

class CHid final : public update::GamepadChannel {
public:
    CHid(platform::hid::HidBackend& backend, platform::sys::DebugOutput& debugOutput);

    // The target of device notifications; set before the first DetectDevice.
    void SetNotifyTarget(platform::hid::DeviceEventTarget* target) { m_hNotifyWnd = target; }

    // 1 when the gamepad is present. The first call also subscribes the notify
    // target to HID arrival and removal, once, whatever it finds.
    int DetectDevice();
    // 1 when found: `probe` then holds an open handle to it, which the caller
    // closes. Sets the device path and the model flag on a match.
    int FindDevice(std::unique_ptr<platform::hid::HidHandle>& probe);
    int RegisterForArrival();
    // 1 when both report handles were opened.
    int OpenDevice();

    // Writes the output buffer: report ID 0, then `length` bytes of data, then
    // whatever tail the buffer holds. 0 when not open or the write failed.
    int WriteReport(const std::uint8_t* data, std::uint8_t length);
    // Writes exactly length + 1 bytes: the report ID, then the data.
    int WriteReportEx(const std::uint8_t* data, std::uint8_t reportId, std::uint8_t length);
    // Reads one input report and hands its data bytes (without the report ID)
    // to `data`. One of the READ_REPORT_* results.
    std::uint32_t ReadReport(std::uint8_t* data, std::uint8_t length);

    bool IsNotifyRegistered() const { return m_bNotifyRegistered != 0; }
    bool HasNotification() const { return m_hDevNotify != nullptr; }

private:
    platform::hid::DeviceEventTarget* m_hNotifyWnd = nullptr;
    int m_bNotifyRegistered = 0;
    // Goes before the channel's report handles do, as the owner expects.
    std::unique_ptr<platform::hid::DeviceNotification> m_hDevNotify;
};
