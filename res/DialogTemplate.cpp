/*
 * Holds the dialog's layout and texts as one constant table, built on the first call and handed
 * out by reference, so callers share a single copy.
 */
#include "res/DialogTemplate.h"

namespace res {

using platform::ui::ControlKind;
using platform::ui::DialogTemplate;
using platform::ui::TextAlign;

const DialogTemplate& UpdateDialogTemplate()
{
    // The order of the controls matters: the start-up test for the UI language reads the hint as
    // controls[3], so a control inserted before it breaks that lookup.
    static const DialogTemplate dialog{
        IDD_UPDATE_DIALOG,
        IDI_APP_ICON,
        273,
        159,
        9,
        "宋体",
        "SimSun",
        false,
        false,
        {
            {IDC_PROGRESS, ControlKind::ProgressBar, 7, 7, 259, 14, true, true, false, false, TextAlign::Left, ""},
            {IDC_USB_UPDATE, ControlKind::PushButton, 7, 128, 259, 23, true, false, true, false, TextAlign::Center,
             "USB_Update"},
            {IDC_RESULT_LABEL, ControlKind::StaticText, 79, 114, 85, 12, false, false, false, true, TextAlign::Center,
             "Updated successful!"},
            {IDC_HINT, ControlKind::StaticText, 7, 23, 259, 82, true, false, false, true, TextAlign::Left,
             "1. 手柄关机状态下按住 LB + RB 插入 USB，第一个配置灯闪烁。\r\n\r\n2. 插入 USB 线。\r\n\r\n3. 点击升级按钮升级。"},
        },
    };
    return dialog;
}

} // namespace res
