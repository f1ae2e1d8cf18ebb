#pragma once
// Registers why the dialog keeps the session from ending, which Windows shows
// the user who logs off or shuts down meanwhile, and withdraws it when it goes.
// Made and destroyed on the dialog's thread: Windows takes the reason only
// from the thread that made the window.

#include <string>

#include <windows.h>

namespace platform::ui::win32 {

class ShutdownBlockReason {
public:
    ShutdownBlockReason(HWND dialog, const std::wstring& reason)
        : m_dialog(dialog), m_registered(::ShutdownBlockReasonCreate(dialog, reason.c_str()) != FALSE)
    {
    }
    ~ShutdownBlockReason()
    {
        if (m_registered)
            ::ShutdownBlockReasonDestroy(m_dialog);
    }
    ShutdownBlockReason(const ShutdownBlockReason&) = delete;
    ShutdownBlockReason& operator=(const ShutdownBlockReason&) = delete;

private:
    const HWND m_dialog;
    const bool m_registered;
};

} // namespace platform::ui::win32
