/*
 * Finds and drives dialogs on the real Windows desktop from outside, as a user or a test tool
 * would. Searches go through the top-level windows with a predicate, and the waiting functions
 * repeat such a search until it succeeds or time runs out. Clicks and keys go in as system input,
 * so they need the window to be in front, while PushButton and ChooseFile send messages straight
 * to the dialog.
 */
#include "DesktopWindows.h"

#include <thread>

#include <commdlg.h>
#include <dlgs.h>

#include "platform/sys/win32/WideText.h"

namespace {

using platform::sys::win32::Utf8FromWide;

struct Search {
    std::function<bool(HWND)> matches;
    HWND found = nullptr;
};

// Returning FALSE ends the enumeration, so the first match is the one kept.
BOOL CALLBACK Visit(HWND window, LPARAM search)
{
    auto& s = *reinterpret_cast<Search*>(search);
    if (!s.matches(window))
        return TRUE;
    s.found = window;
    return FALSE;
}

HWND FindTopLevel(std::function<bool(HWND)> matches)
{
    // May live on the stack, because EnumWindows makes all its callbacks before it returns. With
    // no match the handle stays null.
    Search search{std::move(matches)};
    ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool IsDialogClass(HWND window)
{
    // The window class the system gives to standard dialogs, message boxes among them.
    return ClassOf(window) == "#32770";
}

std::vector<std::string> ChildTextsOfClass(HWND dialog, const std::string& className)
{
    std::vector<std::string> texts;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == className)
            texts.push_back(TextOf(child));
    }
    return texts;
}

// A mouse event at a point of the screen, in the absolute units of SendInput.
INPUT MouseAt(POINT point, DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Maps the screen's first pixel to 0 and its last to 65535: on a width of 1920, x = 960 gives
    // 32785 and x = 1919 gives 65535.
    input.mi.dx = MulDiv(point.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(point.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    return input;
}

} // namespace

HWND FindDialogWithControl(DWORD processId, int controlId)
{
    return FindTopLevel([=](HWND window) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        return owner == processId && ::IsWindowVisible(window) && ::GetDlgItem(window, controlId) != nullptr;
    });
}

HWND FindOwnedDialog(HWND owner)
{
    return FindTopLevel([=](HWND window) {
        return ::GetWindow(window, GW_OWNER) == owner && ::IsWindowVisible(window) && IsDialogClass(window);
    });
}

bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so it gets at least one try even with a limit
    // of 0. A slow condition can overrun the limit, since the clock is read only between tries.
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

HWND WaitForWindow(const std::function<HWND()>& find, std::chrono::milliseconds limit)
{
    HWND found = nullptr;
    // Keeps the handle from the successful try, so no second search is needed; null when the limit
    // passes.
    WaitUntil([&] { return (found = find()) != nullptr; }, limit);
    return found;
}

std::string ClassOf(HWND window)
{
    wchar_t name[256] = {};
    const int length = ::GetClassNameW(window, name, 256);
    return Utf8FromWide(std::wstring_view(name, static_cast<std::size_t>(length > 0 ? length : 0)));
}

std::string TextOf(HWND window)
{
    // WM_GETTEXT reaches into another process too; GetWindowText does not
    // for controls.
    const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One character more than the length, for the terminator WM_GETTEXT writes. It is not in the
    // returned count, so for "OK" the buffer holds 3 and is cut back to 2.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return Utf8FromWide(text);
}

bool HasStyle(HWND window, LONG style)
{
    return (::GetWindowLongW(window, GWL_STYLE) & style) == style;
}

bool IsPushButton(HWND control)
{
    // The button type is a number in the low bits, not a set of flags. BS_PUSHBUTTON is 0, so
    // HasStyle would find it in any window.
    const LONG type = ::GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    return ClassOf(control) == "Button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool ShowsAt(HWND window, POINT point)
{
    // Compares root windows, since the window at the point may be a child control. False when
    // another window covers the point.
    return ::GetAncestor(::WindowFromPoint(point), GA_ROOT) == ::GetAncestor(window, GA_ROOT);
}

std::vector<std::string> StaticTexts(HWND dialog)
{
    return ChildTextsOfClass(dialog, "Static");
}

std::vector<std::string> ButtonTexts(HWND dialog)
{
    return ChildTextsOfClass(dialog, "Button");
}

bool ShowsIcon(HWND messageBox)
{
    for (HWND child = ::GetWindow(messageBox, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const bool iconControl = (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
        // An icon control that is hidden or has no icon set does not count.
        if (iconControl && ::IsWindowVisible(child) && ::SendMessageW(child, STM_GETICON, 0, 0) != 0)
            return true;
    }
    return false;
}

void ClickOn(HWND window)
{
    RECT frame{};
    ::GetWindowRect(window, &frame);
    const POINT middle{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    ::SetForegroundWindow(::GetAncestor(window, GA_ROOT));
    // The pointer arrives before the press, and one SendInput call keeps other input from coming
    // between the three events.
    INPUT click[]{MouseAt(middle, 0), MouseAt(middle, MOUSEEVENTF_LEFTDOWN), MouseAt(middle, MOUSEEVENTF_LEFTUP)};
    ::SendInput(3, click, sizeof(INPUT));
}

void PressKey(WORD virtualKey)
{
    INPUT keys[2]{};
    keys[0].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = virtualKey;
    // The release repeats the press with the key-up flag; without it the key would stay down for
    // the whole desktop.
    keys[1] = keys[0];
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
}

// Posts the notification a clicked button sends its parent. Posting returns at once, where sending
// would wait for as long as a modal box opened by the button stays up.
void PushButton(HWND dialog, int buttonId)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, buttonId)));
}

std::string ShownFileType(HWND fileDialog)
{
    return TextOf(::GetDlgItem(fileDialog, cmb1));
}

void ChooseFile(HWND fileDialog, const std::wstring& path)
{
    // The explorer-style dialog's file name box; WM_SETTEXT carries the text
    // into the dialog's process.
    HWND name = ::GetDlgItem(fileDialog, cmb13);
    if (!name)
        name = ::GetDlgItem(fileDialog, edt1);
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    // The text was sent, not posted, so the dialog has handled it before OK arrives.
    PushButton(fileDialog, IDOK);
}

bool IsFileDialog(HWND box)
{
    // Accepts null, so the result of a search that timed out can be passed straight in.
    return box && ::GetDlgItem(box, cmb13) != nullptr;
}

HWND PressUntilABoxShows(HWND dialog, int buttonId)
{
    const HWND button = ::GetDlgItem(dialog, buttonId);
    HWND box = nullptr;
    WaitUntil([&] {
        // A disabled button is not clicked, but the round still waits for a box, which an earlier
        // click may yet bring up.
        if (::IsWindowEnabled(button))
            ClickOn(button);
        // Each round gives the box 5 seconds before clicking again, so a slow box is not met by a
        // second click at once.
        box = WaitForWindow([dialog] { return FindOwnedDialog(dialog); }, std::chrono::seconds(5));
        return box != nullptr;
    });
    return box;
}
