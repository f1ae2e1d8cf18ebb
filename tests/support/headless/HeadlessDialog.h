#pragma once
// A window backend without a screen, for tests: the controls are plain state,
// every call is recorded, the file dialog answers from a script and message
// boxes are dismissed at once. The thread that drives it is the dialog's
// thread: it runs queued device events and worker calls when it pumps, over
// the call queue the products' backends use.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/PumpedDialogThread.h"

namespace platform::ui::headless {

struct MessageBoxRecord {
    std::string text;
    std::string caption;
};

struct FileDialogRecord {
    FileFilter filter;
    std::string initialFolder;
};

class HeadlessDialog final : public DialogWindow {
public:
    // Builds the controls of `dialogTemplate` and opens `thread` to it for as
    // long as it lives; `thread`, made on the calling thread, may outlive it.
    HeadlessDialog(const DialogTemplate& dialogTemplate, DialogHandlers& handlers, PumpedDialogThread& thread);
    ~HeadlessDialog();
    HeadlessDialog(const HeadlessDialog&) = delete;
    HeadlessDialog& operator=(const HeadlessDialog&) = delete;

    // What a user and the system do.
    void Start();              // OnInitDialog
    bool Click(int controlId); // false when the control is disabled or hidden
    bool RequestClose();       // true when the dialog closed
    bool IsClosed() const { return m_closed; }
    // Runs what is queued for the dialog's thread until `done` holds or
    // `limit` passes; true when it holds.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The next file dialog returns this (nothing: cancelled).
    void AnswerNextFileDialog(std::optional<std::string> path);
    // A message box runs a loop of its own while it shows: `act` runs in the
    // next one before it is dismissed, as what happens meanwhile does.
    void WhileNextMessageBoxShows(std::function<void()> act);

    // What was shown.
    std::vector<MessageBoxRecord> MessageBoxes() const;
    std::vector<FileDialogRecord> FileDialogs() const;
    // Every control call in order, e.g. "1009 EnableWindow 0", "1003 SetPos 42",
    // "dialog SetText Korvan Update v2.16", "ShowMessageBox Updated successful!".
    std::vector<std::string> CallLog() const;
    void ClearCallLog();
    // Whether every control call so far came on the dialog's thread.
    bool AllCallsOnDialogThread() const;
    // Between RefuseSessionEnd and AllowSessionEnd.
    bool RefusesSessionEnd() const { return m_refusesSessionEnd; }

    // DialogWindow
    Window& Self() override;
    Window& Item(int controlId) override;
    ProgressBar& ProgressItem(int controlId) override;
    void ShowMessageBox(const std::string& text, const std::string& caption) override;
    std::optional<std::string> ChooseFileToOpen(const FileFilter& filter, const std::string& initialFolder) override;
    platform::hid::DeviceEventTarget& DeviceEvents() override;
    void RunOnDialogThread(const std::function<void()>& call) override;
    void PostToDialogThread(std::function<void()> call) override;
    void RefuseSessionEnd(const std::string& reason) override;
    void AllowSessionEnd() override;

    class Control;
    void Record(const std::string& entry);

private:
    DialogHandlers& m_handlers;
    const std::thread::id m_dialogThread = std::this_thread::get_id();
    std::unique_ptr<Control> m_self;
    std::map<int, std::unique_ptr<Control>> m_controls;
    PumpedDialogThread& m_thread;
    bool m_closed = false;
    bool m_refusesSessionEnd = false;

    mutable std::mutex m_mutex;
    std::vector<std::string> m_callLog;
    bool m_offThreadCall = false;
    std::deque<std::optional<std::string>> m_fileAnswers;
    std::deque<std::function<void()>> m_messageBoxActs;
    std::vector<MessageBoxRecord> m_messageBoxes;
    std::vector<FileDialogRecord> m_fileDialogs;
};

// Runs the dialog on the calling thread: starts it, lets `user` act on it,
// then closes it, pumping until the dialog lets itself be closed.
class HeadlessApplication final : public Application {
public:
    explicit HeadlessApplication(std::function<void(HeadlessDialog&)> user) : m_user(std::move(user)) {}
    void RunModal(const DialogTemplate& dialogTemplate, DialogHandlers& handlers) override;

private:
    std::function<void(HeadlessDialog&)> m_user;
    PumpedDialogThread m_thread;
};

} // namespace platform::ui::headless
