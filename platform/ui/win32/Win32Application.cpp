// The Win32 backend of the dialog, for Windows: the dialog comes from the
// program's dialog resource, made from the same template.

#include <memory>

#include <windows.h>

#include <commctrl.h>

#include "platform/ui/SystemApplication.h"
#include "platform/ui/win32/TemplateDialogBox.h"
#include "platform/ui/win32/Win32DialogWindow.h"

namespace platform::ui::win32 {

namespace {

class Win32Application final : public Application {
public:
    Win32Application()
    {
        // The progress bar's window class.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
    }

    void RunModal(const DialogTemplate& dialogTemplate, DialogHandlers& handlers) override
    {
        TemplateDialogBox dialog(m_window, dialogTemplate, handlers);
        dialog.Run();
    }

private:
    Win32DialogWindow m_window;
};

} // namespace

} // namespace platform::ui::win32

// Every Windows session has a desktop.
std::optional<std::string> MissingDisplay(int, char**)
{
    return std::nullopt;
}

// The command line is read as UTF-16 by the caller (Utf8Arguments): the
// Win32 backend takes no arguments of its own.
std::unique_ptr<platform::ui::Application> MakeSystemApplication(int&, char**)
{
    return std::make_unique<platform::ui::win32::Win32Application>();
}
