#include "platform/ui/qt/DialogThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <latch>

namespace platform::ui::qt {

// Receives the wake-ups, one posted per queued call; each runs whatever is
// queued, so extra ones find the queue empty.
class DialogThread::Wakeup final : public QObject {
public:
    explicit Wakeup(DialogThread& thread) : m_thread(thread) {}

protected:
    void customEvent(QEvent*) override { m_thread.RunQueued(); }

private:
    DialogThread& m_thread;
};

DialogThread::DialogThread()
    : m_dialogThreadId(std::this_thread::get_id()), m_wakeup(std::make_unique<Wakeup>(*this))
{
}

DialogThread::~DialogThread() = default;

void DialogThread::Open(DialogHandlers& handlers)
{
    std::lock_guard lock(m_mutex);
    m_handlers = &handlers;
}

void DialogThread::Close()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_handlers = nullptr;
        dropped.swap(m_queue);
    }
    // No wake-up is posted after the lock above; those posted before are
    // useless now.
    QCoreApplication::removePostedEvents(m_wakeup.get());
}

void DialogThread::OnDeviceEvent(std::uint16_t eventType)
{
    std::lock_guard lock(m_mutex);
    if (m_handlers)
        EnqueueLocked([handlers = m_handlers, eventType] { handlers->OnDeviceChange(eventType); });
}

void DialogThread::RunOnDialogThread(const std::function<void()>& call)
{
    if (std::this_thread::get_id() == m_dialogThreadId) {
        call();
        return;
    }
    // The queued call holds the last owner of `done` until it has run or been
    // dropped; either way the wait below ends.
    std::latch finished(1);
    {
        const std::shared_ptr<std::latch> done(&finished, [](std::latch* latch) { latch->count_down(); });
        Enqueue([&call, done] { call(); });
    }
    finished.wait();
}

void DialogThread::PostToDialogThread(std::function<void()> call)
{
    Enqueue(std::move(call));
}

void DialogThread::Enqueue(std::function<void()> call)
{
    std::lock_guard lock(m_mutex);
    if (m_handlers)
        EnqueueLocked(std::move(call));
}

void DialogThread::EnqueueLocked(std::function<void()> call)
{
    m_queue.push_back(std::move(call));
    QCoreApplication::postEvent(m_wakeup.get(), new QEvent(QEvent::User));
}

void DialogThread::RunQueued()
{
    // One call at a time: a call that runs a nested event loop (a message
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

} // namespace platform::ui::qt
