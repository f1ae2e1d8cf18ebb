#pragma once
// The running dialog in the page. The dialog's thread is the program's own
// (the browser's main thread only draws and reports the user's doings); it
// runs the dialog's calls and waits for the user by pumping the call queue,
// so a worker's calls keep running while a message box or the file chooser
// is open, as in a system's modal loop.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/PumpedDialogThread.h"
#include "platform/ui/web/PageWindow.h"

namespace platform::ui::web {

class WebDialogWindow final : public DialogWindow {
public:
    WebDialogWindow(const DialogTemplate& dialogTemplate, DialogHandlers& handlers, PumpedDialogThread& thread);
    ~WebDialogWindow();
    WebDialogWindow(const WebDialogWindow&) = delete;
    WebDialogWindow& operator=(const WebDialogWindow&) = delete;

    // Shows the dialog and runs it; the page's dialog is never closed.
    void Run();

    Window& Self() override { return m_self; }
    Window& Item(int controlId) override { return Control(controlId); }
    ProgressBar& ProgressItem(int controlId) override { return Control(controlId); }
    void ShowMessageBox(const std::string& text, const std::string& caption) override;
    std::optional<std::string> ChooseFileToOpen(const FileFilter& filter, const std::string& initialFolder) override;
    platform::hid::DeviceEventTarget& DeviceEvents() override { return m_thread.Calls(); }
    void RunOnDialogThread(const std::function<void()>& call) override;
    void PostToDialogThread(std::function<void()> call) override;

    // From the page, on the browser's main thread.
    void OnPageCommand(int controlId);
    void OnPageMessageBoxClosed();
    void OnPageFileChosen(std::optional<std::string> path);

private:
    PageWindow& Control(int controlId);
    // Runs the dialog's calls until `done` holds.
    void PumpUntil(const std::function<bool()>& done);

    DialogHandlers& m_handlers;
    PumpedDialogThread& m_thread;
    PageWindow m_self;
    std::map<int, PageWindow> m_controls;

    // What the page reported of the user's answers.
    std::mutex m_answerMutex;
    bool m_messageBoxOpen = false;
    bool m_choosingFile = false;
    std::optional<std::string> m_chosenFile;
};

} // namespace platform::ui::web
