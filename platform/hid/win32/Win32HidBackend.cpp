#include "platform/hid/win32/Win32HidBackend.h"

#include "platform/hid/win32/HidEnumeration.h"
#include "platform/hid/win32/HidInterfaceOpen.h"
#include "platform/hid/win32/HotplugMonitor.h"

namespace platform::hid::win32 {

Win32HidBackend::Win32HidBackend() = default;

Win32HidBackend::~Win32HidBackend() = default;

std::vector<InterfaceInfo> Win32HidBackend::ListInterfaces()
{
    return ListHidInterfaces();
}

OpenResult Win32HidBackend::Open(const std::string& path, Access access)
{
    return OpenHidInterface(path, access);
}

ClaimResult Win32HidBackend::Claim(const std::string& path)
{
    return ClaimHidInterface(path);
}

std::unique_ptr<DeviceNotification> Win32HidBackend::Subscribe(DeviceEventTarget& target)
{
    std::lock_guard lock(m_mutex);
    if (!m_monitor)
        m_monitor = HotplugMonitor::Start();
    if (!m_monitor)
        return nullptr;
    return m_monitor->Subscribe(target);
}

} // namespace platform::hid::win32
