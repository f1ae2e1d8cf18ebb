/*
 * Runs a notification window on a thread of its own. The constructor waits for the window's
 * handle, and the destructor uses that handle to end the message loop. Subscribers are kept here,
 * and the window delivers to them from its thread.
 */
#include "platform/hid/win32/HotplugMonitor.h"

#include <future>

#include "platform/hid/win32/NotificationWindow.h"

namespace platform::hid::win32 {

std::unique_ptr<HotplugMonitor> HotplugMonitor::Start(const GUID& hidClass)
{
    std::unique_ptr<HotplugMonitor> monitor(new HotplugMonitor(hidClass));
    if (monitor->m_window == nullptr)
        return nullptr;
    return monitor;
}

HotplugMonitor::HotplugMonitor(const GUID& hidClass)
{
    std::promise<HWND> made;
    std::future<HWND> window = made.get_future();
    m_thread = std::thread([this, hidClass, made = std::move(made)]() mutable {
        const auto notificationWindow = NotificationWindow::Create(m_subscribers, hidClass);
        made.set_value(notificationWindow ? notificationWindow->Handle() : nullptr);
        if (notificationWindow)
            NotificationWindow::RunMessageLoop();
    });
    // Blocks until the thread has set the promise, so m_window is final before Start tests it.
    m_window = window.get();
}

HotplugMonitor::~HotplugMonitor()
{
    if (m_window != nullptr)
        ::PostMessageW(m_window, WM_CLOSE, 0, 0);
    // Needed without a window too: destroying a joinable std::thread calls std::terminate.
    m_thread.join();
}

std::unique_ptr<DeviceNotification> HotplugMonitor::Subscribe(DeviceEventTarget& target)
{
    return m_subscribers.Subscribe(target);
}

} // namespace platform::hid::win32
