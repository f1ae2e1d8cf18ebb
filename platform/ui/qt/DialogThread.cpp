#include "platform/ui/qt/DialogThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace platform::ui::qt {

// Receives the wake-ups, one posted per queued call; each runs whatever is
// queued, so extra ones find the queue empty.
class DialogThread::Wakeup final : public QObject {
public:
    explicit Wakeup(DialogCallQueue& calls) : m_calls(calls) {}

protected:
    void customEvent(QEvent*) override { m_calls.RunQueued(); }

private:
    DialogCallQueue& m_calls;
};

DialogThread::DialogThread() : m_wakeup(std::make_unique<Wakeup>(m_calls)) {}

DialogThread::~DialogThread() = default;

void DialogThread::Open(DialogHandlers& handlers)
{
    m_calls.Open(handlers,
                 [wakeup = m_wakeup.get()] { QCoreApplication::postEvent(wakeup, new QEvent(QEvent::User)); });
}

void DialogThread::Close()
{
    m_calls.Close();
    // No wake-up is posted any more; those posted before are useless now.
    QCoreApplication::removePostedEvents(m_wakeup.get());
}

void DialogThread::OnDeviceEvent(std::uint16_t eventType)
{
    m_calls.OnDeviceEvent(eventType);
}

void DialogThread::RunOnDialogThread(const std::function<void()>& call)
{
    m_calls.RunOnDialogThread(call);
}

void DialogThread::PostToDialogThread(std::function<void()> call)
{
    m_calls.PostToDialogThread(std::move(call));
}

} // namespace platform::ui::qt
