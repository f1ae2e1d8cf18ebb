#pragma once
// Windows over the dialog's HWNDs: the dialog itself, its controls and its
// progress bar. Texts cross between UTF-8 and UTF-16 here.

#include <string>

#include <windows.h>

#include "platform/sys/win32/WideText.h"
#include "platform/ui/Dialog.h"

namespace platform::ui::win32 {

// The text of a window as UTF-8.
std::string WindowText(HWND window);

template <class WindowInterface>
class HwndWindow : public WindowInterface {
public:
    explicit HwndWindow(HWND window) : m_window(window) {}
    HwndWindow(const HwndWindow&) = delete;
    HwndWindow& operator=(const HwndWindow&) = delete;

    void EnableWindow(bool enable) override { ::EnableWindow(m_window, enable ? TRUE : FALSE); }
    bool IsWindowEnabled() const override { return ::IsWindowEnabled(m_window) != FALSE; }
    void SetText(const std::string& text) override
    {
        ::SetWindowTextW(m_window, platform::sys::win32::WideFromUtf8(text).c_str());
    }
    std::string GetText() const override { return WindowText(m_window); }
    void ShowWindow(bool show) override { ::ShowWindow(m_window, show ? SW_SHOW : SW_HIDE); }
    // The window's own flag: a control the template shows counts as visible
    // before the dialog itself appears.
    bool IsWindowVisible() const override { return (::GetWindowLongPtrW(m_window, GWL_STYLE) & WS_VISIBLE) != 0; }

protected:
    ~HwndWindow() = default;
    HWND Handle() const { return m_window; }

private:
    const HWND m_window;
};

// A static text, a push button or the dialog itself.
class ControlWindow final : public HwndWindow<Window> {
public:
    using HwndWindow::HwndWindow;
};

// A msctls_progress32 control; its range takes 32-bit limits.
class ProgressBarWindow final : public HwndWindow<ProgressBar> {
public:
    using HwndWindow::HwndWindow;

    void SetRange(int minimum, int maximum) override;
    void SetPos(int position) override;
    int GetPos() const override;
};

} // namespace platform::ui::win32
