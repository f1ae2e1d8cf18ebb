/*
 * Gives the handlers one lasting window object that is connected to a real dialog only while a
 * Running exists. Running sets the controls and opens the call queue, and its destructor undoes
 * both. Reaching for a control, message box or file chooser outside that time ends the program.
 */
#include "platform/ui/win32/Win32DialogWindow.h"

#include <cstdio>
#include <cstdlib>

#include "platform/sys/win32/WideText.h"
#include "platform/ui/win32/FileOpenDialog.h"

namespace platform::ui::win32 {

using platform::sys::win32::WideFromUtf8;

Win32DialogWindow::Running::Running(Win32DialogWindow& window, DialogControls& controls, DialogHandlers& handlers)
    : m_window(window)
{
    // Set before the queue opens, since a queued call may ask for the controls at once.
    window.m_controls = &controls;
    const HWND dialog = controls.Dialog();
    // Posting only: safe under the queue's lock, and dropped by Windows
    // should the window be gone.
    window.m_calls.Open(handlers, [dialog] { ::PostMessageW(dialog, WAKE_MESSAGE, 0, 0); });
}

Win32DialogWindow::Running::~Running()
{
    // The queue closes first, while the controls are still set, so that no call runs against a
    // dialog already taken apart.
    m_window.m_calls.Close();
    m_window.m_sessionEndRefusal.reset(); // before the window it names goes
    m_window.m_controls = nullptr;
}

DialogControls& Win32DialogWindow::Controls()
{
    if (!m_controls) {
        std::fputs("no dialog is running\n", stderr);
        std::abort();
    }
    return *m_controls;
}

Window& Win32DialogWindow::Self()
{
    return Controls().Self();
}

Window& Win32DialogWindow::Item(int controlId)
{
    return Controls().Item(controlId);
}

ProgressBar& Win32DialogWindow::ProgressItem(int controlId)
{
    return Controls().ProgressItem(controlId);
}

void Win32DialogWindow::ShowMessageBox(const std::string& text, const std::string& caption)
{
    ::MessageBoxW(Controls().Dialog(), WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(), MB_OK);
}

std::optional<std::string> Win32DialogWindow::ChooseFileToOpen(const FileFilter& filter,
                                                               const std::string& initialFolder)
{
    // The qualifier is needed: inside the class the plain name finds this method and hides the
    // free function.
    return win32::ChooseFileToOpen(Controls().Dialog(), filter, initialFolder);
}

platform::hid::DeviceEventTarget& Win32DialogWindow::DeviceEvents()
{
    return m_calls;
}

void Win32DialogWindow::RunOnDialogThread(const std::function<void()>& call)
{
    m_calls.RunOnDialogThread(call);
}

void Win32DialogWindow::PostToDialogThread(std::function<void()> call)
{
    m_calls.PostToDialogThread(std::move(call));
}

void Win32DialogWindow::RefuseSessionEnd(const std::string& reason)
{
    // The old reason goes before the new one is registered. Both belong to the same window, so
    // withdrawing the old one afterwards would take the new one with it.
    m_sessionEndRefusal.reset();
    m_sessionEndRefusal.emplace(Controls().Dialog(), WideFromUtf8(reason));
}

void Win32DialogWindow::AllowSessionEnd()
{
    m_sessionEndRefusal.reset();
}

} // namespace platform::ui::win32
