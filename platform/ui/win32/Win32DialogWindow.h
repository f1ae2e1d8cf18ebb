#pragma once
// The DialogWindow the handlers get. It lives as long as the application, so
// that a worker or a device backend still holding it after the dialog closed
// reaches a call queue that drops their calls instead of freed memory. Its
// controls and boxes exist only while a dialog runs.

#include <optional>

#include <windows.h>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogCallQueue.h"
#include "platform/ui/win32/DialogControls.h"
#include "platform/ui/win32/ShutdownBlockReason.h"

namespace platform::ui::win32 {

// Posted to the dialog for each queued call; the dialog procedure answers it
// with RunQueued.
inline constexpr UINT WAKE_MESSAGE = WM_APP + 1;

class Win32DialogWindow final : public DialogWindow {
public:
    Win32DialogWindow() = default;
    Win32DialogWindow(const Win32DialogWindow&) = delete;
    Win32DialogWindow& operator=(const Win32DialogWindow&) = delete;

    // The window of a dialog while this lives: from WM_INITDIALOG until its
    // window is destroyed.
    class [[nodiscard]] Running {
    public:
        Running(Win32DialogWindow& window, DialogControls& controls, DialogHandlers& handlers);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        Win32DialogWindow& m_window;
    };

    // On the dialog's thread, for WAKE_MESSAGE.
    void RunQueued() { m_calls.RunQueued(); }

    Window& Self() override;
    Window& Item(int controlId) override;
    ProgressBar& ProgressItem(int controlId) override;
    void ShowMessageBox(const std::string& text, const std::string& caption) override;
    std::optional<std::string> ChooseFileToOpen(const FileFilter& filter, const std::string& initialFolder) override;
    platform::hid::DeviceEventTarget& DeviceEvents() override;
    void RunOnDialogThread(const std::function<void()>& call) override;
    void PostToDialogThread(std::function<void()> call) override;
    void RefuseSessionEnd(const std::string& reason) override;
    void AllowSessionEnd() override;

    // The answer to WM_QUERYENDSESSION is no while this holds.
    bool RefusesSessionEnd() const { return m_sessionEndRefusal.has_value(); }

private:
    // Calls that need the windows outside a running dialog are a programming
    // error: fatal.
    DialogControls& Controls();

    DialogCallQueue m_calls;
    DialogControls* m_controls = nullptr;
    std::optional<ShutdownBlockReason> m_sessionEndRefusal;
};

} // namespace platform::ui::win32
