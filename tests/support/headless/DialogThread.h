#pragma once
// The headless dialog's thread: the products' call queue, woken through a
// condition variable that the thread pumping the dialog waits on. It
// outlives each dialog as a window system does, so device events and worker
// calls that come after a dialog closed are dropped.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/ui/DialogCallQueue.h"

namespace platform::ui::headless {

class DialogThread final {
public:
    // Made on the dialog's thread, which is then the one its calls run on.
    DialogThread() = default;
    DialogThread(const DialogThread&) = delete;
    DialogThread& operator=(const DialogThread&) = delete;

    // While a dialog runs: its device events go to these handlers.
    void Open(DialogHandlers& handlers);
    // Drops what has not run yet; callers waiting for it return.
    void Close();

    DialogCallQueue& Calls() { return m_calls; }

    // Runs what is queued until `done` holds or `limit` passes; true when it
    // holds.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

private:
    DialogCallQueue m_calls;
    std::mutex m_wakeMutex; // taken under the queue's lock, never the other way round
    std::condition_variable m_wakeup;
    bool m_woken = false;
};

} // namespace platform::ui::headless
