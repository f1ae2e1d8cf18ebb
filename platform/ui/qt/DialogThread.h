#pragma once
// The dialog's thread on Qt: the shared call queue, woken through Qt's event
// queue. Qt carries only the wake-up, an event with no data of ours.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/DialogCallQueue.h"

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

    // As DialogCallQueue's.
    void OnDeviceEvent(std::uint16_t eventType) override;
    void RunOnDialogThread(const std::function<void()>& call);
    void PostToDialogThread(std::function<void()> call);

private:
    class Wakeup;

    DialogCallQueue m_calls;
    std::unique_ptr<QObject> m_wakeup; // lives on the dialog's thread
};

} // namespace platform::ui::qt
