#pragma once
// One modal run of a dialog from the program's dialog resource, answering
// its messages: start-up, the push buttons, the close gestures, device
// changes and the wake-ups of the call queue.

#include <optional>

#include <windows.h>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/win32/DialogControls.h"
#include "platform/ui/win32/DialogFont.h"
#include "platform/ui/win32/GdiOwners.h"
#include "platform/ui/win32/UniqueIcon.h"
#include "platform/ui/win32/Win32DialogWindow.h"

namespace platform::ui::win32 {

class TemplateDialogBox {
public:
    TemplateDialogBox(Win32DialogWindow& window, const DialogTemplate& dialogTemplate, DialogHandlers& handlers);
    TemplateDialogBox(const TemplateDialogBox&) = delete;
    TemplateDialogBox& operator=(const TemplateDialogBox&) = delete;

    // Shows the dialog, modal, and returns once it has closed.
    void Run();

private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam);
    void OnInit(HWND dialog);
    void UseDialogFont(HWND dialog);
    void OnCommand(HWND dialog, int id, int notification);

    Win32DialogWindow& m_window;
    const DialogTemplate& m_template;
    DialogHandlers& m_handlers;
    const UniqueIcon m_bigIcon;
    const UniqueIcon m_smallIcon;
    UniqueFont m_font; // when the dialog manager's will not do; outlives the dialog
    std::optional<DialogControls> m_controls;
    std::optional<Win32DialogWindow::Running> m_running;
};

} // namespace platform::ui::win32
