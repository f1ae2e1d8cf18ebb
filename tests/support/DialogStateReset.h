#pragma once
// The dialog's process-wide state as a new process has it; each test case of
// the dialog starts from it, whatever the case before left.

#include "app/CHid.h"
#include "app/DialogState.h"

inline void ResetDialogState()
{
    g_bUpdating = 0;
    g_bFirmwareOpened = 0;
    g_bTargetModel = 0;
}
