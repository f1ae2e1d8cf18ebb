/*
 * Turns the system's device messages into subscriber events. Create registers a window class,
 * makes the window and then asks for notifications, each step needing the one before. The message
 * loop dispatches to Procedure, which finds its object through the window's user data and delivers
 * on the same thread.
 */
#include "platform/hid/win32/NotificationWindow.h"

#include <string>

#include <dbt.h>

#include "platform/hid/win32/DeviceChangeEvent.h"

namespace platform::hid::win32 {

namespace {

// One class per thread, so that windows of several backends (as in tests)
// never share one and each can unregister its own.
std::wstring ClassNameOfThisThread()
{
    // The thread ID keeps names apart only between threads: a second window on one thread would
    // ask for the same class name.
    return L"KorvanHidNotification" + std::to_wstring(::GetCurrentThreadId());
}

HINSTANCE ThisModule()
{
    return ::GetModuleHandleW(nullptr);
}

} // namespace

NotificationWindow::NotificationWindow(DeviceEventSubscribers& subscribers)
    : m_subscribers(subscribers), m_class(ClassNameOfThisThread(), &NotificationWindow::Procedure, ThisModule())
{
}

std::unique_ptr<NotificationWindow> NotificationWindow::Create(DeviceEventSubscribers& subscribers,
                                                               const GUID& hidClass)
{
    std::unique_ptr<NotificationWindow> made(new NotificationWindow(subscribers));
    // Each early return destroys `made`, which releases just what was acquired so far.
    if (!made->m_class.IsRegistered())
        return nullptr;
    // The procedure finds this object through the creation parameter.
    made->m_window.reset(::CreateWindowExW(0, made->m_class.Name(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                           ThisModule(), made.get()));
    if (!made->m_window)
        return nullptr;
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = hidClass;
    made->m_notification.reset(
        ::RegisterDeviceNotificationW(made->m_window.get(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE));
    if (!made->m_notification)
        return nullptr;
    return made;
}

void NotificationWindow::RunMessageLoop()
{
    MSG message{};
    // 0 after WM_QUIT, -1 when the queue fails.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
}

LRESULT CALLBACK NotificationWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE carries the pointer given to CreateWindowExW; storing it here lets later
    // messages reach the object. It then goes on to DefWindowProcW, whose result lets the creation
    // continue.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    // Null for a message that comes before WM_NCCREATE has stored the pointer, hence the check
    // before delivering.
    auto* self = reinterpret_cast<NotificationWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_DEVICECHANGE:
        // A change that EventOfDeviceChange gives no event for is answered without telling the
        // subscribers.
        if (const auto eventType = EventOfDeviceChange(wParam, lParam); eventType && self != nullptr) {
            self->m_subscribers.Deliver(*eventType);
            self->m_subscribers.Deliver(DEVICE_NODES_CHANGED);
        }
        return TRUE;
    case WM_CLOSE:
        // The owner destroys the window; the loop only has to end.
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace platform::hid::win32
