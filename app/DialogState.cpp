/*
 * Defines the dialog's shared state; the pointers stay null until the CUpdateDlg constructor and
 * OnInitDialog set them.
 */
#include "app/DialogState.h"

CUpdateDlg* g_pUpdateDlg = nullptr;
platform::ui::Window* g_pUpdateButton = nullptr;
platform::ui::ProgressBar* g_pProgressBar = nullptr;
platform::ui::Window* g_pResultText = nullptr;
platform::ui::Window* g_pHintText = nullptr;
std::atomic<int> g_bUpdating{0};
std::atomic<int> g_bFirmwareOpened{0};
update::FirmwareFile g_firmwareFile;
