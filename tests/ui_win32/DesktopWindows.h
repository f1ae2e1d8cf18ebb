#pragma once
// The windows of a running dialog, reached as a user reaches them: by their
// owner, their ids and their texts, with mouse and keyboard input. They work
// from another thread of the dialog's process and from another process.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

// The visible top-level window of process `processId` that has control
// `controlId`, or null.
HWND FindDialogWithControl(DWORD processId, int controlId);
// The visible top-level dialog owned by `owner` (a message box, the open-file
// dialog), or null.
HWND FindOwnedDialog(HWND owner);

// Asks `holds` again and again until it is true or `limit` has passed (then a
// test has failed: the limit only keeps it from hanging).
bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit = std::chrono::seconds(30));
// The same for a window `find` looks for; null when none came.
HWND WaitForWindow(const std::function<HWND()>& find, std::chrono::milliseconds limit = std::chrono::seconds(30));

std::string ClassOf(HWND window);
std::string TextOf(HWND window); // UTF-8
bool HasStyle(HWND window, LONG style);
bool IsPushButton(HWND control);
// Whether `window` is what shows at `point` of the screen, not one in front of it.
bool ShowsAt(HWND window, POINT point);
// The texts of a dialog's static controls, in their order.
std::vector<std::string> StaticTexts(HWND dialog);
// The buttons' texts, in their order.
std::vector<std::string> ButtonTexts(HWND dialog);
// Whether a message box shows an icon.
bool ShowsIcon(HWND messageBox);

// A left click in the middle of `window`, through the system's input queue.
void ClickOn(HWND window);
// A key pressed and released, through the system's input queue.
void PressKey(WORD virtualKey);
// Posts the command of button `buttonId` of `dialog`, as a click does.
void PushButton(HWND dialog, int buttonId);

// The open-file dialog: what its list of file types shows, and choosing
// `path` (typed as the file name) with its Open button.
std::string ShownFileType(HWND fileDialog);
void ChooseFile(HWND fileDialog, const std::wstring& path);
bool IsFileDialog(HWND box);
// Clicks button `buttonId` of `dialog` until a box that `dialog` owns shows
// (a dialog may ignore a press while it is still busy); null when none came.
HWND PressUntilABoxShows(HWND dialog, int buttonId);
