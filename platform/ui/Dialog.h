#pragma once
// What the updater's dialog asks of a window system, and nothing more: one
// modal dialog built from a template, its controls, a message box, an
// open-file dialog, device events and calls brought onto the dialog's thread.
// Backends: Qt (the Linux desktop), Win32; the tests add a headless one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/hid/HidBackend.h"
#include "platform/ui/DialogTemplate.h"

namespace platform::ui {

// A window: one of the dialog's controls or the dialog itself. Every call is
// made on the dialog's thread. Texts are UTF-8.
class Window {
public:
    virtual void EnableWindow(bool enable) = 0;
    virtual bool IsWindowEnabled() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;
    virtual void ShowWindow(bool show) = 0;
    virtual bool IsWindowVisible() const = 0;

protected:
    ~Window() = default;
};

class ProgressBar : public Window {
public:
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetPos(int position) = 0;
    virtual int GetPos() const = 0;

protected:
    ~ProgressBar() = default;
};

struct FileFilter {
    std::string shownText; // what the filter list shows
    std::string pattern;   // e.g. "*.dat"
};

// The running dialog, as its handlers see it.
class DialogWindow {
public:
    // The dialog itself: its title is its text.
    virtual Window& Self() = 0;
    // A control of the template by id; the progress bar's id gives a ProgressBar.
    virtual Window& Item(int controlId) = 0;
    virtual ProgressBar& ProgressItem(int controlId) = 0;

    // A modal message box owned by the dialog: the text, the caption, an OK
    // button and no icon. Returns once the user has dismissed it.
    virtual void ShowMessageBox(const std::string& text, const std::string& caption) = 0;
    // The open-file dialog, modal: the chosen file's full path, or nothing
    // when the user cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(const FileFilter& filter, const std::string& initialFolder) = 0;

    // Where device events go: each is handed to the dialog's OnDeviceChange
    // on the dialog's thread, in order. The target stays valid for as long as
    // the Application lives; events that come after the dialog has closed
    // are dropped.
    virtual platform::hid::DeviceEventTarget& DeviceEvents() = 0;
    // From any thread: runs `call` on the dialog's thread and returns once it
    // has run there (at once when already on it).
    virtual void RunOnDialogThread(const std::function<void()>& call) = 0;
    // From any thread: runs `call` on the dialog's thread later, without waiting.
    virtual void PostToDialogThread(std::function<void()> call) = 0;

    // Ending the session (log-off, shut-down) while the gamepad is written
    // would cut the update. From RefuseSessionEnd until AllowSessionEnd, a
    // window system that asks its programs first (Windows) is told no and
    // shown `reason`; one that does not ask has nothing to do.
    virtual void RefuseSessionEnd(const std::string& /*reason*/) {}
    virtual void AllowSessionEnd() {}

protected:
    ~DialogWindow() = default;
};

// The dialog's handlers; the backend calls each on the dialog's thread.
class DialogHandlers {
public:
    // The window exists with the template's controls and initial texts but
    // is not shown yet.
    virtual void OnInitDialog(DialogWindow& window) = 0;
    virtual void OnDeviceChange(std::uint16_t eventType) = 0;
    // The push button of the template was clicked.
    virtual void OnCommand(int controlId) = 0;
    // The user asks to close the dialog (close box, Escape); false keeps it open.
    virtual bool OnCloseRequest() = 0;
    // The system asks the program to end (a log-out, a termination request):
    // whatever runs stops at its next safe point. The backend then closes
    // the dialog, and whatever box is open above it, as soon as
    // OnCloseRequest agrees.
    virtual void OnEndRequest() = 0;

protected:
    ~DialogHandlers() = default;
};

class Application {
public:
    virtual ~Application() = default;
    // Builds the dialog from `dialogTemplate`, calls OnInitDialog, shows it and
    // runs it until it closes.
    virtual void RunModal(const DialogTemplate& dialogTemplate, DialogHandlers& handlers) = 0;
};

} // namespace platform::ui
