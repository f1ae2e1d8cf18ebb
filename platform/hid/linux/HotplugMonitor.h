#pragma once
// A udev monitor on the hidraw subsystem with a delivery thread of its own:
// each "add" becomes DEVICE_ARRIVAL, each "remove" DEVICE_REMOVE_COMPLETE,
// each followed by DEVICE_NODES_CHANGED, to every subscriber in order.

#include <memory>
#include <thread>

#include "platform/hid/DeviceEventSubscribers.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/linux/MonitorSource.h"
#include "platform/hid/linux/UdevPtr.h"
#include "platform/hid/linux/UniqueFd.h"

namespace platform::hid::hidraw {

class HotplugMonitor {
public:
    // Null when the system refuses the monitor.
    static std::unique_ptr<HotplugMonitor> Start(MonitorSource source);
    // Stops the delivery thread and joins it. Every subscription is gone by then.
    ~HotplugMonitor();
    HotplugMonitor(const HotplugMonitor&) = delete;
    HotplugMonitor& operator=(const HotplugMonitor&) = delete;

    std::unique_ptr<DeviceNotification> Subscribe(DeviceEventTarget& target);

private:
    HotplugMonitor(UdevPtr<udev> context, UdevPtr<udev_monitor> monitor, UniqueFd stop);
    void Run();
    void ReceivePending();

    const UdevPtr<udev> m_context;
    const UdevPtr<udev_monitor> m_monitor;
    const UniqueFd m_stop; // an eventfd: readable once the thread is to end
    DeviceEventSubscribers m_subscribers;

    std::thread m_thread; // last: starts once everything above is there
};

} // namespace platform::hid::hidraw
