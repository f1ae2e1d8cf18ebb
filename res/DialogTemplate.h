#pragma once
// Dialog template 102, the updater's one dialog: its ids and its data.

#include "platform/ui/DialogTemplate.h"

namespace res {

inline constexpr int IDD_UPDATE_DIALOG = 102;
inline constexpr int IDI_APP_ICON = 128;
inline constexpr int IDC_PROGRESS = 1003;
inline constexpr int IDC_USB_UPDATE = 1009;
inline constexpr int IDC_RESULT_LABEL = -1;
inline constexpr int IDC_HINT = 1016;

const platform::ui::DialogTemplate& UpdateDialogTemplate();

} // namespace res
