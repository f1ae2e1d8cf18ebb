#pragma once
// A delivery thread that owns a NotificationWindow: each HID interface arrival
// becomes DEVICE_ARRIVAL, each removal DEVICE_REMOVE_COMPLETE, each followed by
// DEVICE_NODES_CHANGED, to every subscriber in order, on that thread.

#include <memory>
#include <thread>

#include <windows.h>

#include "platform/hid/DeviceEventSubscribers.h"
#include "platform/hid/HidBackend.h"

namespace platform::hid::win32 {

class HotplugMonitor {
public:
    // Watches the interfaces of `hidClass` (as NotificationWindow). Null when
    // the system refuses the window or the notification; the thread has ended
    // by then.
    static std::unique_ptr<HotplugMonitor> Start(const GUID& hidClass);
    // Posts WM_CLOSE to the window and joins the thread, which releases the
    // window's objects. Every subscription is gone by then.
    ~HotplugMonitor();
    HotplugMonitor(const HotplugMonitor&) = delete;
    HotplugMonitor& operator=(const HotplugMonitor&) = delete;

    std::unique_ptr<DeviceNotification> Subscribe(DeviceEventTarget& target);

private:
    // Returns once the thread has made its window, or has given up and ended.
    explicit HotplugMonitor(const GUID& hidClass);

    DeviceEventSubscribers m_subscribers;
    std::thread m_thread;
    HWND m_window = nullptr; // the thread's; null when it could not make one
};

} // namespace platform::hid::win32
