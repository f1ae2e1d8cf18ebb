#pragma once
// Owners of the user-interface objects a notification window is made of; each
// must be released on the thread that made it (windows, their notification
// registrations) or after its windows are gone (a window class).

#include <memory>
#include <string>
#include <type_traits>

#include <windows.h>

namespace platform::hid::win32 {

struct WindowDestroyer {
    void operator()(HWND window) const { ::DestroyWindow(window); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct DeviceNotificationUnregisterer {
    void operator()(HDEVNOTIFY notification) const { ::UnregisterDeviceNotification(notification); }
};
using UniqueDeviceNotification = std::unique_ptr<std::remove_pointer_t<HDEVNOTIFY>, DeviceNotificationUnregisterer>;

// A window class registered under a name of the caller's, unregistered when
// this goes.
class WindowClassRegistration {
public:
    WindowClassRegistration(std::wstring name, WNDPROC procedure, HINSTANCE instance)
        : m_name(std::move(name)), m_instance(instance)
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = m_name.c_str();
        m_registered = ::RegisterClassExW(&windowClass) != 0;
    }
    ~WindowClassRegistration()
    {
        if (m_registered)
            ::UnregisterClassW(m_name.c_str(), m_instance);
    }
    WindowClassRegistration(const WindowClassRegistration&) = delete;
    WindowClassRegistration& operator=(const WindowClassRegistration&) = delete;

    bool IsRegistered() const { return m_registered; }
    const wchar_t* Name() const { return m_name.c_str(); }

private:
    const std::wstring m_name;
    const HINSTANCE m_instance;
    bool m_registered = false;
};

} // namespace platform::hid::win32
