#pragma once
// The HWNDs of a dialog made from a template, as Windows: the dialog itself
// and each control of the template by its id.

#include <map>
#include <variant>

#include <windows.h>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/win32/HwndWindow.h"

namespace platform::ui::win32 {

class DialogControls {
public:
    DialogControls(HWND dialog, const DialogTemplate& dialogTemplate);
    DialogControls(const DialogControls&) = delete;
    DialogControls& operator=(const DialogControls&) = delete;

    HWND Dialog() const { return m_dialog; }
    Window& Self() { return m_self; }
    // A control the template does not have is a programming error: fatal.
    Window& Item(int controlId);
    ProgressBar& ProgressItem(int controlId);
    bool IsPushButton(int controlId) const;

private:
    using Control = std::variant<ControlWindow, ProgressBarWindow>;

    Control& ControlAt(int controlId);

    const HWND m_dialog;
    const DialogTemplate& m_template;
    ControlWindow m_self;
    std::map<int, Control> m_controls;
};

} // namespace platform::ui::win32
