#pragma once
// The HID backend of Linux: hidraw nodes found and watched through libudev.

#include <memory>
#include <mutex>

#include "platform/hid/HidBackend.h"
#include "platform/hid/linux/HotplugMonitor.h"
#include "platform/hid/linux/MonitorSource.h"
#include "platform/sys/DebugOutput.h"

namespace platform::hid::hidraw {

class LinuxHidBackend final : public HidBackend {
public:
    // `debugOutput` hears of the hot-plug monitor's failures; by default the
    // program's trace output that KORVAN_DEBUG turns on.
    explicit LinuxHidBackend(
        MonitorSource monitorSource = MonitorSource::Automatic,
        std::unique_ptr<platform::sys::DebugOutput> debugOutput = platform::sys::MakeDebugOutput(false));

    std::vector<InterfaceInfo> ListInterfaces() override;
    // Takes any path: a hidraw node, or a file that behaves like one.
    OpenResult Open(const std::string& path, Access access) override;
    ClaimResult Claim(const std::string& path) override;
    // The first subscription starts the monitor; it runs until the backend
    // goes, which is after every subscription has gone.
    std::unique_ptr<DeviceNotification> Subscribe(DeviceEventTarget& target) override;

private:
    const MonitorSource m_monitorSource;
    const std::unique_ptr<platform::sys::DebugOutput> m_debugOutput;
    std::mutex m_mutex;
    std::unique_ptr<HotplugMonitor> m_monitor;
};

} // namespace platform::hid::hidraw
