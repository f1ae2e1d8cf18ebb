#pragma once
// A dialog as a window system builds it from a resource: its size and font
// in dialog units, and its controls in tab and stacking order. Every window
// backend lays a dialog out from this alone.

#include <string_view>
#include <vector>

namespace platform::ui {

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
    int iconId;        // the window's icon among the program's resources
    int width, height; // dialog units
    int fontPoints;
    std::string_view fontFace;     // UTF-8
    std::string_view fontFallback; // the same face's common name
    bool minimizeBox, maximizeBox;
    std::vector<ControlTemplate> controls; // in tab and stacking order
};

} // namespace platform::ui
