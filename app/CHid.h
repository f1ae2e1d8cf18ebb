#pragma once
// The dialog's one channel to the gamepad, under the names the dialog's code
// is written in: its memory is the process-wide g_inReport, g_outReport and
// g_bTargetModel, and it subscribes the dialog to HID arrival and removal.

#include <atomic>
#include <memory>

#include "hid/GamepadChannel.h"

// The one buffer every input report's data is read into.
extern ReportData g_inReport;
// Output report buffer shared by every CHid::WriteReport: each call rewrites
// the report ID and the bytes it is given; the tail keeps what earlier calls
// left there.
extern platform::hid::ReportBuffer g_outReport;
// Set whenever a search finds the gamepad; never cleared.
extern std::atomic<int> g_bTargetModel;

class CHid final : public GamepadChannel {
public:
    CHid(platform::hid::HidBackend& backend, platform::sys::DebugOutput& debugOutput);

    // The target of device notifications; set before the first DetectDevice.
    void SetNotifyTarget(platform::hid::DeviceEventTarget* target) { m_hNotifyWnd = target; }

    // 1 when the gamepad is present. The first call also subscribes the notify
    // target to HID arrival and removal, once, whatever it finds.
    int DetectDevice();
    int RegisterForArrival();

    bool IsNotifyRegistered() const { return m_bNotifyRegistered != 0; }
    bool HasNotification() const { return m_hDevNotify != nullptr; }

private:
    platform::hid::DeviceEventTarget* m_hNotifyWnd = nullptr;
    int m_bNotifyRegistered = 0;
    // Goes before the channel's report handles do, as the owner expects.
    std::unique_ptr<platform::hid::DeviceNotification> m_hDevNotify;
};
