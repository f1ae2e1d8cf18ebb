/*
 * Reads window texts and drives the progress bar by messages to its control, which itself holds
 * the range and position.
 */
#include "platform/ui/win32/HwndWindow.h"

#include <commctrl.h>

namespace platform::ui::win32 {

std::string WindowText(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    // One more than the length, for the terminator: a text of 5 needs room for 6.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // Cut to the count really copied, which can be less than the length announced and leaves out
    // the terminator.
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return platform::sys::win32::Utf8FromWide(text);
}

void ProgressBarWindow::SetRange(int minimum, int maximum)
{
    ::SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
}

void ProgressBarWindow::SetPos(int position)
{
    ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int ProgressBarWindow::GetPos() const
{
    return static_cast<int>(::SendMessageW(Handle(), PBM_GETPOS, 0, 0));
}

} // namespace platform::ui::win32
