#pragma once
// The dialog's thread as other threads reach it. Calls and device events from
// any thread wait in a queue of ours, guarded by our mutex, and run in order
// on the dialog's thread while a dialog runs; Qt only carries a wake-up with
// no data of ours. So the hand-over stays visible to ThreadSanitizer (Qt's own
// locking is not), and what is still queued when the dialog closes can be
// dropped, releasing callers that wait for it. Outside a running dialog calls
// are dropped at once: a worker or a device backend that outlives the dialog
// neither touches its widgets nor waits for ever.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/hid/HidBackend.h"
#include "platform/ui/Dialog.h"

class QObject;

namespace platform::ui::qt {

class DialogThread final : public platform::hid::DeviceEventTarget {
public:
    // Made on the dialog's thread, which is then the one its calls run on.
    DialogThread();
    ~DialogThread();
    DialogThread(const DialogThread&) = delete;
    DialogThread& operator=(const DialogThread&) = delete;

    // While a dialog runs: its device events go to these handlers.
    void Open(DialogHandlers& handlers);
    // Drops what has not run yet; callers waiting for it return.
    void Close();

    // Queues handlers.OnDeviceChange(eventType); from any thread.
    void OnDeviceEvent(std::uint16_t eventType) override;
    // Runs `call` on the dialog's thread and returns once it has run, or once
    // it was dropped because no dialog runs (then it does not run). On the
    // dialog's thread itself it runs at once.
    void RunOnDialogThread(const std::function<void()>& call);
    void PostToDialogThread(std::function<void()> call);

private:
    class Wakeup;

    void Enqueue(std::function<void()> call);
    void EnqueueLocked(std::function<void()> call);
    void RunQueued();

    const std::thread::id m_dialogThreadId;
    std::unique_ptr<QObject> m_wakeup; // lives on the dialog's thread
    std::mutex m_mutex;
    DialogHandlers* m_handlers = nullptr; // null when no dialog runs
    std::deque<std::function<void()>> m_queue;
};

} // namespace platform::ui::qt
