#pragma once
// The updater's dialog: keeps the update button in step with the gamepad's
// presence, lets the user choose an image and runs the update on a worker
// thread, showing its progress and its success.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/CHid.h"
#include "platform/ui/Dialog.h"
#include "update/FirmwareHeader.h"
#include "update/UpdateProtocol.h"
#include "update/UpdateReport.h"

// What the dialog takes from its surroundings.
struct UpdateDialogServices {
    platform::hid::HidBackend& hid;
    platform::sys::DebugOutput& debugOutput;
    std::function<std::uint16_t()> uiLanguage;
    update::UpdateProtocol::SleepFunction sleep = update::UpdateProtocol::DefaultSleep;
    // Also hears each update's steps and its end, on the worker, after the
    // controls have shown them: for a face that shows more than the dialog
    // (the web page guards against leaving during an update). None by default.
    update::UpdateObserver* updateWatcher = nullptr;
};

class CUpdateDlg final : public platform::ui::DialogHandlers {
public:
    explicit CUpdateDlg(const UpdateDialogServices& services);
    ~CUpdateDlg();
    CUpdateDlg(const CUpdateDlg&) = delete;
    CUpdateDlg& operator=(const CUpdateDlg&) = delete;

    void OnInitDialog(platform::ui::DialogWindow& window) override;
    void OnDeviceChange(std::uint16_t eventType) override;
    void OnCommand(int controlId) override;
    bool OnCloseRequest() override;
    void OnEndRequest() override;

    void ProbeDevice();
    void OnUsbUpdate();
    // The update worker's work; runs on the worker thread.
    void RunUpdate();

    const std::string& FirmwarePath() const { return m_FirmwarePath; }
    bool IsWorkerRunning() const { return m_workerRunning; }

private:
    friend void UpdateThreadProc();

    std::string LoadText(int number) const;
    // The arrival row of the event table: the gamepad, when present, is
    // taken as connected again and probed.
    void OnArrival();
    // On the dialog's thread, handed over by the worker as its last act.
    void OnWorkerEnded();

    UpdateDialogServices m_services;
    CHid m_Hid;
    update::UpdateProtocol m_protocol;
    platform::ui::DialogWindow* m_window = nullptr;
    std::string m_FirmwarePath;
    update::zr_firmware_header m_FirmwareHeader;
    std::thread m_hUpdateThread;
    // A worker has been started and its end has not reached the dialog's
    // thread yet: tells a running update from a failed one that left
    // g_bUpdating set. Both members belong to the dialog's thread.
    bool m_workerRunning = false;
    // An arrival came while the worker ran; it is handled once the worker has
    // ended, so that a gamepad connected meanwhile is not missed.
    bool m_arrivalWhileWorking = false;
    // The gamepad was removed while the worker ran: its handles are closed
    // once the worker ends.
    bool m_removalWhileWorking = false;
    // The system asked the program to end: the worker stops at its next
    // exchange boundary and no new one starts. Set on the dialog's thread,
    // read by the worker.
    std::atomic<bool> m_endRequested = false;
};

// Entry of the update worker thread.
void UpdateThreadProc();
