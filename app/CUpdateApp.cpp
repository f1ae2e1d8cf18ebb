/*
 * Keeps the dialog on the stack, alive for the whole modal run.
 */
#include "app/CUpdateApp.h"

#include "res/DialogTemplate.h"

int CUpdateApp::InitInstance(platform::ui::Application& application, const UpdateDialogServices& services)
{
    CUpdateDlg dialog(services);
    application.RunModal(res::UpdateDialogTemplate(), dialog);
    return 0;
}
