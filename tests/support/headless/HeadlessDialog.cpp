/*
 * Plays a dialog without a window system: controls are plain objects that remember their state,
 * and message boxes and file dialogs are recorded and answered from queues the test fills
 * beforehand. Clicks and close requests go straight to the handlers, while device events and
 * worker calls go through the dialog thread's queue and run when it is pumped. Changes to
 * controls, boxes and session-end calls end up in one call log, guarded by a mutex together with
 * the records and queues.
 */
#include "headless/HeadlessDialog.h"

namespace platform::ui::headless {

// Each setter writes a log entry, then changes the state; getters leave no trace. The state itself
// has no lock, so it belongs to the dialog's thread.
class HeadlessDialog::Control final : public ProgressBar {
public:
    Control(HeadlessDialog& dialog, std::string name, const std::string_view text, bool visible)
        : m_dialog(dialog), m_name(std::move(name)), m_text(text), m_visible(visible)
    {
    }

    void EnableWindow(bool enable) override
    {
        Log("EnableWindow", enable ? "1" : "0");
        m_enabled = enable;
    }
    bool IsWindowEnabled() const override { return m_enabled; }
    void SetText(const std::string& text) override
    {
        Log("SetText", text);
        m_text = text;
    }
    std::string GetText() const override { return m_text; }
    void ShowWindow(bool show) override
    {
        Log("ShowWindow", show ? "1" : "0");
        m_visible = show;
    }
    bool IsWindowVisible() const override { return m_visible; }
    void SetRange(int minimum, int maximum) override
    {
        // The range is only logged, not kept, so SetPos takes a position outside it unchanged.
        Log("SetRange", std::to_string(minimum) + " " + std::to_string(maximum));
    }
    void SetPos(int position) override
    {
        Log("SetPos", std::to_string(position));
        m_position = position;
    }
    int GetPos() const override { return m_position; }

private:
    // An entry reads name, call, argument: disabling the control with ID 5 gives "5 EnableWindow
    // 0".
    void Log(const char* call, const std::string& argument) { m_dialog.Record(m_name + " " + call + " " + argument); }

    HeadlessDialog& m_dialog;
    const std::string m_name;
    std::string m_text;
    bool m_visible;
    bool m_enabled = true;
    int m_position = 0;
};

HeadlessDialog::HeadlessDialog(const DialogTemplate& dialogTemplate, DialogHandlers& handlers,
                               PumpedDialogThread& thread)
    : m_handlers(handlers), m_self(std::make_unique<Control>(*this, "dialog", "", true)), m_thread(thread)
{
    // Text and visibility from the template are set by the constructor, not the setters, so they
    // add nothing to the call log.
    for (const ControlTemplate& control : dialogTemplate.controls)
        m_controls.emplace(control.id,
                           std::make_unique<Control>(*this, std::to_string(control.id), control.text, control.visible));
    // Comes last, so that the controls exist before an event can reach the handlers.
    m_thread.Open(handlers);
}

HeadlessDialog::~HeadlessDialog()
{
    m_thread.Close();
}

void HeadlessDialog::Start()
{
    m_handlers.OnInitDialog(*this);
}

bool HeadlessDialog::Click(int controlId)
{
    // An ID that the template lacks makes at() throw, so a mistyped ID does not pass for a
    // disabled control.
    Control& control = *m_controls.at(controlId);
    if (!control.IsWindowEnabled() || !control.IsWindowVisible())
        return false;
    // Runs the handler within the click: by the time Click returns true, the handler has returned
    // too.
    m_handlers.OnCommand(controlId);
    return true;
}

bool HeadlessDialog::RequestClose()
{
    // Holds the latest answer, so a refused request leaves the dialog open and can be repeated.
    m_closed = m_handlers.OnCloseRequest();
    return m_closed;
}

bool HeadlessDialog::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    return m_thread.PumpUntil(done, limit);
}

void HeadlessDialog::AnswerNextFileDialog(std::optional<std::string> path)
{
    std::lock_guard lock(m_mutex);
    m_fileAnswers.push_back(std::move(path));
}

void HeadlessDialog::WhileNextMessageBoxShows(std::function<void()> act)
{
    std::lock_guard lock(m_mutex);
    m_messageBoxActs.push_back(std::move(act));
}

std::vector<MessageBoxRecord> HeadlessDialog::MessageBoxes() const
{
    std::lock_guard lock(m_mutex);
    return m_messageBoxes;
}

std::vector<FileDialogRecord> HeadlessDialog::FileDialogs() const
{
    std::lock_guard lock(m_mutex);
    return m_fileDialogs;
}

std::vector<std::string> HeadlessDialog::CallLog() const
{
    std::lock_guard lock(m_mutex);
    return m_callLog;
}

void HeadlessDialog::ClearCallLog()
{
    std::lock_guard lock(m_mutex);
    // Clears only the entries; a call noted as made off the dialog's thread stays noted.
    m_callLog.clear();
}

bool HeadlessDialog::AllCallsOnDialogThread() const
{
    std::lock_guard lock(m_mutex);
    return !m_offThreadCall;
}

void HeadlessDialog::Record(const std::string& entry)
{
    std::lock_guard lock(m_mutex);
    m_callLog.push_back(entry);
    // Once set, the flag stays set, so AllCallsOnDialogThread speaks for all recorded calls so
    // far. Calls that are not recorded, such as the getters, are not checked.
    if (std::this_thread::get_id() != m_dialogThread)
        m_offThreadCall = true;
}

Window& HeadlessDialog::Self()
{
    return *m_self;
}

Window& HeadlessDialog::Item(int controlId)
{
    return *m_controls.at(controlId);
}

ProgressBar& HeadlessDialog::ProgressItem(int controlId)
{
    return *m_controls.at(controlId);
}

void HeadlessDialog::ShowMessageBox(const std::string& text, const std::string& caption)
{
    // Recorded before the lock below is taken, because Record locks the same mutex.
    Record("ShowMessageBox " + text + " | " + caption);
    std::function<void()> act;
    {
        std::lock_guard lock(m_mutex);
        m_messageBoxes.push_back({text, caption});
        if (!m_messageBoxActs.empty()) {
            // One act is used up per box, in the order queued; a box without one returns at once.
            act = std::move(m_messageBoxActs.front());
            m_messageBoxActs.pop_front();
        }
    }
    // Runs after the lock is released, since an act may click, read the records or show another
    // box, which lock the mutex themselves. The box is already in MessageBoxes by then.
    if (act)
        act();
}

std::optional<std::string> HeadlessDialog::ChooseFileToOpen(const FileFilter& filter, const std::string& initialFolder)
{
    Record("ChooseFileToOpen " + filter.shownText + " " + filter.pattern);
    std::lock_guard lock(m_mutex);
    m_fileDialogs.push_back({filter, initialFolder});
    // With no answer queued the result is the same as for a queued nullopt: no file chosen.
    if (m_fileAnswers.empty())
        return std::nullopt;
    auto answer = std::move(m_fileAnswers.front());
    m_fileAnswers.pop_front();
    return answer;
}

platform::hid::DeviceEventTarget& HeadlessDialog::DeviceEvents()
{
    // Hands out the queue rather than the handlers, so an event sent from another thread is not
    // handled on that thread.
    return m_thread.Calls();
}

void HeadlessDialog::RunOnDialogThread(const std::function<void()>& call)
{
    m_thread.Calls().RunOnDialogThread(call);
}

void HeadlessDialog::PostToDialogThread(std::function<void()> call)
{
    m_thread.Calls().PostToDialogThread(std::move(call));
}

void HeadlessDialog::RefuseSessionEnd(const std::string& reason)
{
    Record("RefuseSessionEnd " + reason);
    // The reason is kept only in the call log; the refusal holds until AllowSessionEnd.
    m_refusesSessionEnd = true;
}

void HeadlessDialog::AllowSessionEnd()
{
    Record("AllowSessionEnd");
    m_refusesSessionEnd = false;
}

void HeadlessApplication::RunModal(const DialogTemplate& dialogTemplate, DialogHandlers& handlers)
{
    HeadlessDialog dialog(dialogTemplate, handlers, m_thread);
    dialog.Start();
    m_user(dialog);
    // Once the test's script has returned, each check asks the handlers again whether they let the
    // dialog close. Handlers that refuse while work is under way can thus agree after queued calls
    // have run.
    dialog.PumpUntil([&] { return dialog.RequestClose(); });
}

} // namespace platform::ui::headless
