/*
 * Looks up every control of the template once, at construction, and keeps a wrapper for each by
 * id, with progress bars in a type of their own. A mismatch between template, resource and caller
 * ends the program with a message naming the dialog and the control.
 */
#include "platform/ui/win32/DialogControls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::ui::win32 {

namespace {

[[noreturn]] void Fatal(const char* what, int templateId, int controlId)
{
    std::fprintf(stderr, "dialog %d: control %d %s\n", templateId, controlId, what);
    std::abort();
}

} // namespace

DialogControls::DialogControls(HWND dialog, const DialogTemplate& dialogTemplate)
    : m_dialog(dialog), m_template(dialogTemplate), m_self(dialog)
{
    for (const ControlTemplate& control : dialogTemplate.controls) {
        const HWND handle = ::GetDlgItem(dialog, control.id);
        // Checked here so that a control missing from the resource shows up at start-up, not at
        // its first use.
        if (!handle)
            Fatal("is missing from the dialog resource", dialogTemplate.id, control.id);
        if (control.kind == ControlKind::ProgressBar)
            m_controls.try_emplace(control.id, std::in_place_type<ProgressBarWindow>, handle);
        else
            m_controls.try_emplace(control.id, std::in_place_type<ControlWindow>, handle);
    }
}

DialogControls::Control& DialogControls::ControlAt(int controlId)
{
    const auto control = m_controls.find(controlId);
    if (control == m_controls.end())
        Fatal("is not in the template", m_template.id, controlId);
    return control->second;
}

Window& DialogControls::Item(int controlId)
{
    // Both alternatives must yield one type for std::visit, hence the lambda's explicit Window&
    // result.
    return std::visit([](auto& window) -> Window& { return window; }, ControlAt(controlId));
}

ProgressBar& DialogControls::ProgressItem(int controlId)
{
    // The address is of an element in the map, so the returned reference lasts as long as this
    // object.
    auto* bar = std::get_if<ProgressBarWindow>(&ControlAt(controlId));
    if (!bar)
        Fatal("is no progress bar", m_template.id, controlId);
    return *bar;
}

// Asks the template, not the map, so an id it does not have gives false instead of ending the
// program.
bool DialogControls::IsPushButton(int controlId) const
{
    return std::any_of(m_template.controls.begin(), m_template.controls.end(), [controlId](const auto& control) {
        return control.id == controlId && control.kind == ControlKind::PushButton;
    });
}

} // namespace platform::ui::win32
