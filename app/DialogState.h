#pragma once
// Process-wide dialog state: how device presence, the update start and the
// update worker reach the one dialog and its controls.

#include <atomic>

#include "platform/ui/Dialog.h"
#include "update/FirmwareFile.h"

class CUpdateDlg;

extern CUpdateDlg* g_pUpdateDlg;
extern platform::ui::Window* g_pUpdateButton;
extern platform::ui::ProgressBar* g_pProgressBar;
extern platform::ui::Window* g_pResultText;
extern platform::ui::Window* g_pHintText;
// An update is under way, or one failed and the gamepad has not been
// connected again since.
extern std::atomic<int> g_bUpdating;
// The image chosen last could be opened.
extern std::atomic<int> g_bFirmwareOpened;
// The chosen image, read by the update worker.
extern update::FirmwareFile g_firmwareFile;
