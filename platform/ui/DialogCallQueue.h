#pragma once
// The dialog's thread as other threads reach it, for every window backend.
// Calls and device events from any thread wait in a queue of ours, guarded by
// our mutex, and run in order on the dialog's thread while a dialog runs; the
// window system only carries a wake-up with no data of ours. So the hand-over
// stays visible to ThreadSanitizer (a toolkit's own locking is not), and what
// is still queued when the dialog closes can be dropped, releasing callers
// that wait for it. Outside a running dialog calls are dropped at once: a
// worker or a device backend that outlives the dialog neither touches its
// windows nor waits for ever.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/hid/HidBackend.h"
#include "platform/ui/Dialog.h"

namespace platform::ui {

class DialogCallQueue final : public platform::hid::DeviceEventTarget {
public:
    // Asks the window system to have RunQueued called on the dialog's thread.
    // It is called with the queue's lock held, once per queued call: it may
    // only post.
    using PostWakeup = std::function<void()>;

    // Made on the dialog's thread, which is then the one its calls run on.
    DialogCallQueue();
    DialogCallQueue(const DialogCallQueue&) = delete;
    DialogCallQueue& operator=(const DialogCallQueue&) = delete;

    // While a dialog runs: its device events go to these handlers, and each
    // queued call posts a wake-up through `postWakeup`.
    void Open(DialogHandlers& handlers, PostWakeup postWakeup);
    // Drops what has not run yet; callers waiting for it return. No wake-up
    // is posted after it has returned.
    void Close();

    // Queues handlers.OnDeviceChange(eventType); from any thread.
    void OnDeviceEvent(std::uint16_t eventType) override;
    // Runs `call` on the dialog's thread and returns once it has run, or once
    // it was dropped because no dialog runs (then it does not run). On the
    // dialog's thread itself it runs at once.
    void RunOnDialogThread(const std::function<void()>& call);
    void PostToDialogThread(std::function<void()> call);

    // On the dialog's thread, for a wake-up: runs what is queued, in order.
    void RunQueued();

private:
    void Enqueue(std::function<void()> call);
    void EnqueueLocked(std::function<void()> call);

    const std::thread::id m_dialogThreadId;
    std::mutex m_mutex;
    DialogHandlers* m_handlers = nullptr; // null when no dialog runs
    PostWakeup m_postWakeup;
    std::deque<std::function<void()>> m_queue;
};

} // namespace platform::ui
