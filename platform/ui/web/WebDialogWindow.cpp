/*
 * Runs a dialog whose elements live in the page while its handlers run on the dialog's thread.
 * Reports from the page are posted to that thread's queue, which Run and the two modal questions
 * pump. The answers to those questions cross threads in fields guarded by m_answerMutex.
 */
#include "platform/ui/web/WebDialogWindow.h"

#include <chrono>
#include <stdexcept>

#include "platform/ui/web/PageBridge.h"

namespace platform::ui::web {

namespace {

// How long one pump waits before it looks again; the page's dialog has no end.
constexpr std::chrono::hours PUMP_LIMIT{24};

} // namespace

WebDialogWindow::WebDialogWindow(const DialogTemplate& dialogTemplate, DialogHandlers& handlers,
                                 PumpedDialogThread& thread)
    : m_handlers(handlers), m_thread(thread), m_self(PageWindow::DIALOG_ITSELF, {}, false)
{
    // The map's nodes never move, so references handed out by Control stay good as long as this
    // window. A repeated id keeps its first entry.
    for (const ControlTemplate& control : dialogTemplate.controls)
        m_controls.try_emplace(control.id, control.id, std::string(control.text), control.visible);
    BuildDialog(dialogTemplate, *this);
    m_thread.Open(handlers);
}

WebDialogWindow::~WebDialogWindow()
{
    m_thread.Close();
}

void WebDialogWindow::Run()
{
    // The handlers fill in the controls before the dialog is shown, so the user doesn't see it
    // half set up.
    m_handlers.OnInitDialog(*this);
    ShowDialog();
    PumpUntil([] { return false; });
}

PageWindow& WebDialogWindow::Control(int controlId)
{
    const auto found = m_controls.find(controlId);
    if (found == m_controls.end())
        throw std::out_of_range("no control " + std::to_string(controlId) + " in the dialog's template");
    return found->second;
}

void WebDialogWindow::PumpUntil(const std::function<bool()>& done)
{
    // A pump that reaches its time limit is simply started again, so this returns only once the
    // condition holds.
    while (!m_thread.PumpUntil(done, PUMP_LIMIT)) {
    }
}

void WebDialogWindow::ShowMessageBox(const std::string& text, const std::string& caption)
{
    {
        std::lock_guard lock(m_answerMutex);
        // Raised before the page is asked: an answer arriving at once would otherwise be
        // overwritten, and the wait below would not end.
        m_messageBoxOpen = true;
    }
    StartMessageBox(text, caption);
    PumpUntil([this] {
        std::lock_guard lock(m_answerMutex);
        return !m_messageBoxOpen;
    });
}

std::optional<std::string> WebDialogWindow::ChooseFileToOpen(const FileFilter& filter, const std::string&)
{
    {
        std::lock_guard lock(m_answerMutex);
        m_choosingFile = true;
        // Clears the previous choice, so an old path can't pass for this answer.
        m_chosenFile.reset();
    }
    StartChoosingFile(filter.pattern);
    PumpUntil([this] {
        std::lock_guard lock(m_answerMutex);
        return !m_choosingFile;
    });
    std::lock_guard lock(m_answerMutex);
    return m_chosenFile;
}

void WebDialogWindow::RunOnDialogThread(const std::function<void()>& call)
{
    m_thread.Calls().RunOnDialogThread(call);
}

void WebDialogWindow::PostToDialogThread(std::function<void()> call)
{
    m_thread.Calls().PostToDialogThread(std::move(call));
}

void WebDialogWindow::OnPageCommand(int controlId)
{
    // A disabled button takes no clicks, whatever the page let through.
    PostToDialogThread([this, controlId] {
        // Looked up when the call runs, not when the click came: a button disabled in between
        // ignores the click, and an unknown id is dropped.
        const auto found = m_controls.find(controlId);
        if (found != m_controls.end() && found->second.IsWindowEnabled())
            m_handlers.OnCommand(controlId);
    });
}

void WebDialogWindow::OnPageMessageBoxClosed()
{
    {
        std::lock_guard lock(m_answerMutex);
        m_messageBoxOpen = false;
    }
    // The empty call wakes the waiting pump to test the flag again. It is posted after the lock is
    // released, as the waiting condition takes the same mutex.
    PostToDialogThread([] {});
}

void WebDialogWindow::OnPageFileChosen(std::optional<std::string> path)
{
    {
        std::lock_guard lock(m_answerMutex);
        m_choosingFile = false;
        m_chosenFile = std::move(path);
    }
    PostToDialogThread([] {});
}

} // namespace platform::ui::web
