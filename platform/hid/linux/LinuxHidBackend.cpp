#include "platform/hid/linux/LinuxHidBackend.h"

#include "platform/hid/linux/HidrawEnumeration.h"
#include "platform/hid/linux/HidrawOpen.h"

namespace platform::hid::hidraw {

LinuxHidBackend::LinuxHidBackend(MonitorSource monitorSource) : m_monitorSource(monitorSource) {}

std::vector<InterfaceInfo> LinuxHidBackend::ListInterfaces()
{
    return ListHidrawInterfaces();
}

OpenResult LinuxHidBackend::Open(const std::string& path, Access access)
{
    return OpenHidraw(path, access);
}

std::unique_ptr<DeviceNotification> LinuxHidBackend::Subscribe(DeviceEventTarget& target)
{
    std::lock_guard lock(m_mutex);
    if (!m_monitor)
        m_monitor = HotplugMonitor::Start(m_monitorSource);
    if (!m_monitor)
        return nullptr;
    return m_monitor->Subscribe(target);
}

} // namespace platform::hid::hidraw
