/*
 * Joins the hidraw functions and the hot-plug monitor into one backend. Listing, opening and
 * claiming pass straight through and keep no state here. Subscribing creates the shared monitor on
 * first use, under the mutex.
 */
#include "platform/hid/linux/LinuxHidBackend.h"

#include "platform/hid/linux/HidrawEnumeration.h"
#include "platform/hid/linux/HidrawOpen.h"
#include "platform/hid/linux/UdevHotplugFeed.h"

namespace platform::hid::hidraw {

LinuxHidBackend::LinuxHidBackend(MonitorSource monitorSource, std::unique_ptr<platform::sys::DebugOutput> debugOutput)
    : m_monitorSource(monitorSource), m_debugOutput(std::move(debugOutput))
{
}

std::vector<InterfaceInfo> LinuxHidBackend::ListInterfaces()
{
    return ListHidrawInterfaces();
}

OpenResult LinuxHidBackend::Open(const std::string& path, Access access)
{
    return OpenHidraw(path, access);
}

ClaimResult LinuxHidBackend::Claim(const std::string& path)
{
    return ClaimHidraw(path);
}

std::unique_ptr<DeviceNotification> LinuxHidBackend::Subscribe(DeviceEventTarget& target)
{
    // Held through the start, so two first subscribers cannot each make a monitor.
    std::lock_guard lock(m_mutex);
    // A failed start leaves m_monitor null, so the next subscription tries again.
    if (!m_monitor)
        m_monitor =
            HotplugMonitor::Start([source = m_monitorSource] { return OpenUdevHotplugFeed(source); }, *m_debugOutput);
    if (!m_monitor)
        return nullptr;
    return m_monitor->Subscribe(target);
}

} // namespace platform::hid::hidraw
