#include "platform/ui/PumpedDialogThread.h"

#include <algorithm>

namespace platform::ui {

void PumpedDialogThread::Open(DialogHandlers& handlers)
{
    m_calls.Open(handlers, [this] {
        std::lock_guard lock(m_wakeMutex);
        m_woken = true;
        m_wakeup.notify_all();
    });
}

void PumpedDialogThread::Close()
{
    m_calls.Close();
}

bool PumpedDialogThread::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Cleared before the queue is run: a call queued from here on either
        // runs now or leaves the flag set for the wait below.
        {
            std::lock_guard lock(m_wakeMutex);
            m_woken = false;
        }
        m_calls.RunQueued();
        if (done())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // Wake for queued work, and now and then to look at `done` again.
        std::unique_lock lock(m_wakeMutex);
        m_wakeup.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(5)), [this] { return m_woken; });
    }
}

} // namespace platform::ui
