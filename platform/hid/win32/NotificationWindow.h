#pragma once
// A message-only window (HWND_MESSAGE) registered with
// RegisterDeviceNotificationW for the HID device interface class. The system
// sends it WM_DEVICECHANGE for each HID interface that comes or goes; it hands
// each one to the subscribers, followed by DEVICE_NODES_CHANGED. A message-only
// window receives no broadcasts: only what it registered for. Everything here
// belongs to the thread that creates it, whose message loop (RunMessageLoop)
// dispatches to it until a WM_CLOSE reaches the window.

#include <memory>

#include <windows.h>

#include "platform/hid/DeviceEventSubscribers.h"
#include "platform/hid/win32/WindowOwners.h"

namespace platform::hid::win32 {

class NotificationWindow {
public:
    // `hidClass`: the HID device interface class, as hid.dll tells it. Null
    // when the system refuses the window or the registration.
    static std::unique_ptr<NotificationWindow> Create(DeviceEventSubscribers& subscribers, const GUID& hidClass);
    NotificationWindow(const NotificationWindow&) = delete;
    NotificationWindow& operator=(const NotificationWindow&) = delete;

    // What other threads post WM_CLOSE to.
    HWND Handle() const { return m_window.get(); }

    // Dispatches the calling thread's messages until WM_CLOSE reaches the
    // window (or the queue fails).
    static void RunMessageLoop();

private:
    explicit NotificationWindow(DeviceEventSubscribers& subscribers);
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    DeviceEventSubscribers& m_subscribers;
    // Released in reverse: the registration, then the window, then its class.
    WindowClassRegistration m_class;
    UniqueWindow m_window;
    UniqueDeviceNotification m_notification;
};

} // namespace platform::hid::win32
