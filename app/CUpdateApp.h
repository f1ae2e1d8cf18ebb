#pragma once
// The application: one dialog, run modally; the process ends when it closes.

#include "app/CUpdateDlg.h"
#include "platform/ui/Dialog.h"

class CUpdateApp {
public:
    // Runs the dialog and returns FALSE (0): no application loop follows.
    int InitInstance(platform::ui::Application& application, const UpdateDialogServices& services);
};
