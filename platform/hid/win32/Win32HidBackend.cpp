/*
 * Forwards listing, opening and claiming to the functions that do the work, and starts the hotplug
 * monitor on demand.
 */
#include "platform/hid/win32/Win32HidBackend.h"

#include "platform/hid/win32/HidEnumeration.h"
#include "platform/hid/win32/HidInterfaceOpen.h"
#include "platform/hid/win32/HotplugMonitor.h"

namespace platform::hid::win32 {

Win32HidBackend::Win32HidBackend(std::shared_ptr<const HidApi> api) : m_api(std::move(api)) {}

// Defined here, where HotplugMonitor is complete, as the unique_ptr needs to delete it.
Win32HidBackend::~Win32HidBackend() = default;

std::vector<InterfaceInfo> Win32HidBackend::ListInterfaces()
{
    return ListHidInterfaces(*m_api);
}

OpenResult Win32HidBackend::Open(const std::string& path, Access access)
{
    return OpenHidInterface(m_api, path, access);
}

ClaimResult Win32HidBackend::Claim(const std::string& path)
{
    return ClaimHidInterface(path);
}

std::unique_ptr<DeviceNotification> Win32HidBackend::Subscribe(DeviceEventTarget& target)
{
    // Keeps two first subscriptions at once from each starting a monitor.
    std::lock_guard lock(m_mutex);
    if (!m_monitor) {
        GUID hidClass{};
        m_api->HidD_GetHidGuid(&hidClass);
        m_monitor = HotplugMonitor::Start(hidClass);
    }
    // A failed start leaves m_monitor null, so the next subscription tries again.
    if (!m_monitor)
        return nullptr;
    return m_monitor->Subscribe(target);
}

} // namespace platform::hid::win32
