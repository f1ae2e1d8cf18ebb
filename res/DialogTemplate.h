#pragma once
// Dialog template 102: the updater's one dialog, in dialog units, as every
// window backend lays it out.

#include <string_view>
#include <vector>

namespace res {

inline constexpr int IDD_UPDATE_DIALOG = 102;
inline constexpr int IDI_APP_ICON = 128;
inline constexpr int IDC_PROGRESS = 1003;
inline constexpr int IDC_USB_UPDATE = 1009;
inline constexpr int IDC_RESULT_LABEL = -1;
inline constexpr int IDC_HINT = 1016;

enum class ControlKind { ProgressBar, PushButton, StaticText };
enum class TextAlign { Left, Center };

struct ControlTemplate {
    int id;
    ControlKind kind;
    int x, y, width, height; // dialog units
    bool visible;
    bool border;
    bool tabStop;
    bool group;
    TextAlign align;
    std::string_view text; // UTF-8
};

struct DialogTemplate {
    int id;
    int width, height; // dialog units
    int fontPoints;
    std::string_view fontFace;     // UTF-8
    std::string_view fontFallback; // the same face's common name
    bool minimizeBox, maximizeBox;
    std::vector<ControlTemplate> controls; // in tab and stacking order
};

const DialogTemplate& UpdateDialogTemplate();

} // namespace res
