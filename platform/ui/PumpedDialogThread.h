#pragma once
// A dialog thread that its owner pumps: the call queue, woken through a
// condition variable that the pumping thread waits on. For window systems
// with no event loop of their own on the dialog's thread (the web page's,
// the tests' headless one). It outlives each dialog as a window system does,
// so device events and worker calls that come after a dialog closed are
// dropped.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/ui/DialogCallQueue.h"

namespace platform::ui {

class PumpedDialogThread final {
public:
    // Made on the dialog's thread, which is then the one its calls run on.
    PumpedDialogThread() = default;
    PumpedDialogThread(const PumpedDialogThread&) = delete;
    PumpedDialogThread& operator=(const PumpedDialogThread&) = delete;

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

} // namespace platform::ui
