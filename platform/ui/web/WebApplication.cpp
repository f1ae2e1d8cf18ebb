/*
 * Runs a dialog as a window local to the call, borrowing the application's one dialog thread.
 */
#include "platform/ui/web/WebApplication.h"

#include "platform/ui/web/WebDialogWindow.h"

namespace platform::ui::web {

void WebApplication::RunModal(const DialogTemplate& dialogTemplate, DialogHandlers& handlers)
{
    WebDialogWindow window(dialogTemplate, handlers, m_thread);
    window.Run();
}

} // namespace platform::ui::web
