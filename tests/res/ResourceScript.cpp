/*
 * Turns a dialog template held in memory into the text of a Windows resource script with a single
 * DIALOGEX statement. ResourceScript writes the heading, styles and font, then one CONTROL line
 * for each control in the template's order. The helpers supply the pieces: style names joined by
 * bars, numbers joined by commas, and quoted text. The result is a returned string; no file is
 * written.
 */
#include "ResourceScript.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace res {

using platform::ui::ControlKind;
using platform::ui::ControlTemplate;
using platform::ui::DialogTemplate;
using platform::ui::TextAlign;

namespace {

// The separator goes in only once there is text, so an empty list gives an empty string. An empty
// first part would lose its separator; the callers here pass none.
std::string Joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

std::string StyleList(const std::vector<std::string_view>& styles)
{
    return Joined(std::vector<std::string>(styles.begin(), styles.end()), " | ");
}

std::string DialogStyles(const DialogTemplate& dialog)
{
    // A modal dialog with a title bar and a close box, in the template's font.
    std::vector<std::string_view> styles{"DS_SETFONT", "DS_MODALFRAME", "WS_POPUP",
                                         "WS_VISIBLE", "WS_CAPTION",    "WS_SYSMENU"};
    if (dialog.minimizeBox)
        styles.push_back("WS_MINIMIZEBOX");
    if (dialog.maximizeBox)
        styles.push_back("WS_MAXIMIZEBOX");
    return StyleList(styles);
}

std::string_view ClassName(ControlKind kind)
{
    // There is no default label, so compilers can warn about a kind without a case. A value
    // outside the enumeration falls through to the empty name.
    switch (kind) {
    case ControlKind::ProgressBar:
        return "msctls_progress32";
    case ControlKind::PushButton:
        return "Button";
    case ControlKind::StaticText:
        return "Static";
    }
    return {};
}

std::string ControlStyles(const ControlTemplate& control)
{
    std::vector<std::string_view> styles;
    // Styles that belong to a class come first; a progress bar has none. A visible, centred text
    // without further flags gives "SS_CENTER | WS_CHILD | WS_VISIBLE".
    if (control.kind == ControlKind::PushButton)
        styles.push_back("BS_PUSHBUTTON");
    if (control.kind == ControlKind::StaticText)
        styles.push_back(control.align == TextAlign::Center ? "SS_CENTER" : "SS_LEFT");
    styles.push_back("WS_CHILD");
    // A CONTROL statement is visible unless told otherwise.
    styles.push_back(control.visible ? "WS_VISIBLE" : "NOT WS_VISIBLE");
    if (control.border)
        styles.push_back("WS_BORDER");
    if (control.tabStop)
        styles.push_back("WS_TABSTOP");
    if (control.group)
        styles.push_back("WS_GROUP");
    return StyleList(styles);
}

std::string Numbers(std::initializer_list<int> numbers)
{
    std::vector<std::string> parts;
    for (const int number : numbers)
        parts.push_back(std::to_string(number));
    return Joined(parts, ", ");
}

} // namespace

// A quote is doubled, as resource scripts want it, while backslashes and line ends get a
// backslash: a"b\c becomes "a""b\\c". Other bytes pass unchanged. The bytes of a multi-byte UTF-8
// character are all 0x80 or more, so none is taken for one of these.
std::string ResourceStringLiteral(std::string_view utf8)
{
    std::string literal = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            literal += "\"\"";
            break;
        case '\\':
            literal += "\\\\";
            break;
        case '\r':
            literal += "\\r";
            break;
        case '\n':
            literal += "\\n";
            break;
        default:
            literal += c;
            break;
        }
    }
    return literal + "\"";
}

std::string ResourceScript(const DialogTemplate& dialog)
{
    // The code page line makes the resource compiler read the literals as UTF-8, so it has to
    // stand before them. The style names used below come from windows.h.
    std::string script = "// Template 102 of res/DialogTemplate.cpp; tests/res checks that they agree.\n"
                         "#pragma code_page(65001)\n"
                         "#include <windows.h>\n\n";
    // The four numbers are x, y, width and height; the position is fixed at 0, 0.
    script += std::to_string(dialog.id) + " DIALOGEX " + Numbers({0, 0, dialog.width, dialog.height}) + "\n";
    script += "STYLE " + DialogStyles(dialog) + "\n";
    script += "EXSTYLE WS_EX_APPWINDOW\n";
    // Regular weight, upright, the default character set.
    script +=
        "FONT " + std::to_string(dialog.fontPoints) + ", " + ResourceStringLiteral(dialog.fontFace) + ", 0, 0, 0x1\n";
    script += "BEGIN\n";
    for (const ControlTemplate& control : dialog.controls) {
        // The statement tells its fields apart by place alone: text, id, class, style, then x, y,
        // width and height. The text goes through the quoting above, so a quote or line end in it
        // cannot break the line.
        script += "    CONTROL " + ResourceStringLiteral(control.text) + ", " + std::to_string(control.id) + ", " +
                  ResourceStringLiteral(ClassName(control.kind)) + ", " + ControlStyles(control) + ", " +
                  Numbers({control.x, control.y, control.width, control.height}) + "\n";
    }
    script += "END\n";
    return script;
}

} // namespace res
