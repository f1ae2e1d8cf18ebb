#pragma once
// The HID backend of Windows: interfaces found through SetupAPI, opened with
// CreateFileW and read and written through hid.dll's class driver, watched
// through device notifications. hid.dll and setupapi.dll are the system's,
// loaded by HidApi.

#include <memory>
#include <mutex>

#include "platform/hid/HidBackend.h"
#include "platform/hid/win32/HidApi.h"

namespace platform::hid::win32 {

class HotplugMonitor;

class Win32HidBackend final : public HidBackend {
public:
    explicit Win32HidBackend(std::shared_ptr<const HidApi> api);
    ~Win32HidBackend() override;

    std::vector<InterfaceInfo> ListInterfaces() override;
    // Takes any path CreateFileW opens: a HID interface's device path, or a
    // handle that behaves like one.
    OpenResult Open(const std::string& path, Access access) override;
    ClaimResult Claim(const std::string& path) override;
    // The first subscription starts the monitor; it runs until the backend
    // goes, which is after every subscription has gone.
    std::unique_ptr<DeviceNotification> Subscribe(DeviceEventTarget& target) override;

private:
    const std::shared_ptr<const HidApi> m_api; // kept by every handle opened too
    std::mutex m_mutex;
    std::unique_ptr<HotplugMonitor> m_monitor;
};

} // namespace platform::hid::win32
