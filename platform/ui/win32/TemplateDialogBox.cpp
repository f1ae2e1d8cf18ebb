#include "platform/ui/win32/TemplateDialogBox.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform::ui::win32 {

namespace {

HICON LoadAppIcon(int iconId, int widthMetric, int heightMetric)
{
    return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                           ::GetSystemMetrics(widthMetric), ::GetSystemMetrics(heightMetric),
                                           LR_DEFAULTCOLOR));
}

// Where a dialog without a parent first appears: the middle of its monitor's
// work area.
void CentreOnMonitor(HWND dialog)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    RECT frame{};
    if (!::GetMonitorInfoW(::MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor) ||
        !::GetWindowRect(dialog, &frame))
        return;
    const RECT& area = monitor.rcWork;
    const LONG x = area.left + (area.right - area.left - (frame.right - frame.left)) / 2;
    const LONG y = area.top + (area.bottom - area.top - (frame.bottom - frame.top)) / 2;
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

TemplateDialogBox::TemplateDialogBox(Win32DialogWindow& window, const DialogTemplate& dialogTemplate,
                                     DialogHandlers& handlers)
    : m_window(window), m_template(dialogTemplate), m_handlers(handlers),
      m_bigIcon(LoadAppIcon(dialogTemplate.iconId, SM_CXICON, SM_CYICON)),
      m_smallIcon(LoadAppIcon(dialogTemplate.iconId, SM_CXSMICON, SM_CYSMICON))
{
}

void TemplateDialogBox::Run()
{
    const INT_PTR result = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_template.id), nullptr,
                                             &TemplateDialogBox::Procedure, reinterpret_cast<LPARAM>(this));
    if (result == -1) {
        // The resource is part of the program: without it the build is broken.
        std::fprintf(stderr, "dialog %d cannot be created (error %lu)\n", m_template.id, ::GetLastError());
        std::abort();
    }
}

INT_PTR CALLBACK TemplateDialogBox::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<TemplateDialogBox*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages that come before WM_INITDIALOG (font, size) get the defaults.
    return self ? self->OnMessage(dialog, message, wParam) : FALSE;
}

INT_PTR TemplateDialogBox::OnMessage(HWND dialog, UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE; // the focus goes to the first control that takes it
    case WAKE_MESSAGE:
        m_window.RunQueued();
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DEVICECHANGE:
        // Device changes reach the handlers from one source only: the HID
        // backend's subscription (DeviceEvents()), which reports HID
        // arrivals and removals, each followed by a nodes-changed event.
        // What Windows sends every top-level window besides (nodes changed,
        // volumes arriving) would repeat those or concern no HID device, so
        // it is acknowledged and dropped.
        return TRUE;
    case WM_QUERYENDSESSION:
        // Ending the session while the gamepad is written would cut the
        // update: no while the dialog refuses (Windows shows its reason).
        ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, m_window.RefusesSessionEnd() ? FALSE : TRUE);
        return TRUE;
    case WM_DESTROY:
        m_running.reset(); // drops queued calls, releases waiting callers
        return FALSE;
    default:
        // Painting, the minimized window's icon (the window icons set at
        // start-up) and the rest: the dialog manager's defaults.
        return FALSE;
    }
}

void TemplateDialogBox::OnInit(HWND dialog)
{
    UseDialogFont(dialog);
    m_controls.emplace(dialog, m_template);
    m_running.emplace(m_window, *m_controls, m_handlers);
    ::SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon.Get()));
    ::SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.Get()));
    CentreOnMonitor(dialog);
    m_handlers.OnInitDialog(m_window);
}

// Before the dialog shows, so nothing is drawn in the font it replaces.
void TemplateDialogBox::UseDialogFont(HWND dialog)
{
    const auto made = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
    LOGFONTW madeFont{};
    if (!made || !::GetObjectW(made, sizeof(madeFont), &madeFont))
        return;
    const LOGFONTW font = DialogFont(m_template, madeFont);
    if (font.lfCharSet == madeFont.lfCharSet && std::wstring_view(font.lfFaceName) == madeFont.lfFaceName)
        return;
    m_font.reset(::CreateFontIndirectW(&font));
    for (const ControlTemplate& control : m_template.controls)
        ::SendDlgItemMessageW(dialog, control.id, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
}

void TemplateDialogBox::OnCommand(HWND dialog, int id, int notification)
{
    // Escape and the close box come as IDCANCEL, Enter away from a push
    // button as IDOK: the dialog manager's ways to end a dialog. The handlers
    // may refuse.
    if (id == IDCANCEL || id == IDOK) {
        if (m_handlers.OnCloseRequest())
            ::EndDialog(dialog, id);
        return;
    }
    if (notification == BN_CLICKED && m_controls->IsPushButton(id))
        m_handlers.OnCommand(id);
}

} // namespace platform::ui::win32
