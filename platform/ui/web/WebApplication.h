#pragma once
// The window system of the web page: the dialog laid out in the DOM by the
// page's script, run on the program's own thread.

#include "platform/ui/Dialog.h"
#include "platform/ui/PumpedDialogThread.h"

namespace platform::ui::web {

class WebApplication final : public Application {
public:
    void RunModal(const DialogTemplate& dialogTemplate, DialogHandlers& handlers) override;

private:
    PumpedDialogThread m_thread;
};

} // namespace platform::ui::web
