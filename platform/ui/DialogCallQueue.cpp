#include "platform/ui/DialogCallQueue.h"

#include <condition_variable>
#include <memory>

namespace platform::ui {

DialogCallQueue::DialogCallQueue() : m_dialogThreadId(std::this_thread::get_id()) {}

void DialogCallQueue::Open(DialogHandlers& handlers, PostWakeup postWakeup)
{
    std::lock_guard lock(m_mutex);
    m_handlers = &handlers;
    m_postWakeup = std::move(postWakeup);
}

void DialogCallQueue::Close()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_handlers = nullptr;
        m_postWakeup = nullptr;
        dropped.swap(m_queue);
    }
    // Destroying the dropped calls outside the lock releases their waiters.
}

void DialogCallQueue::OnDeviceEvent(std::uint16_t eventType)
{
    std::lock_guard lock(m_mutex);
    if (m_handlers)
        EnqueueLocked([handlers = m_handlers, eventType] { handlers->OnDeviceChange(eventType); });
}

void DialogCallQueue::RunOnDialogThread(const std::function<void()>& call)
{
    if (std::this_thread::get_id() == m_dialogThreadId) {
        call();
        return;
    }
    // The queued call holds the last owner of `signal` until it has run or
    // been dropped; either way the wait below ends. A mutex and a condition
    // variable, not std::latch: GCC 12's atomic waits can miss a wake-up
    // where the system has no futex (Windows).
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    {
        const std::shared_ptr<void> signal(nullptr, [&](void*) {
            std::lock_guard lock(mutex);
            done = true;
            finished.notify_all();
        });
        Enqueue([&call, signal] { call(); });
    }
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
}

void DialogCallQueue::PostToDialogThread(std::function<void()> call)
{
    Enqueue(std::move(call));
}

void DialogCallQueue::Enqueue(std::function<void()> call)
{
    std::lock_guard lock(m_mutex);
    if (m_handlers)
        EnqueueLocked(std::move(call));
}

void DialogCallQueue::EnqueueLocked(std::function<void()> call)
{
    m_queue.push_back(std::move(call));
    m_postWakeup();
}

void DialogCallQueue::RunQueued()
{
    // One call at a time: a call that runs a nested message loop (a message
    // box) lets the later ones run in it, still in order.
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        call();
    }
}

} // namespace platform::ui
