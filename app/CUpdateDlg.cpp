#include "app/CUpdateDlg.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "app/DialogState.h"
#include "app/UiText.h"
#include "platform/power/KeepMachineUp.h"
#include "platform/sys/Utf8Path.h"
#include "res/DialogTemplate.h"
#include "update/FlashUpdate.h"
#include "update/GamepadModel.h"

namespace {

// Shows an update's reports on the dialog's controls. It runs on the worker
// and hands every control call to the dialog's thread, waiting for it.
class DialogUpdateObserver final : public update::UpdateObserver {
public:
    DialogUpdateObserver(platform::ui::DialogWindow& window, std::string caption, update::UpdateObserver* watcher)
        : m_window(window), m_caption(std::move(caption)), m_watcher(watcher)
    {
    }

    void OnStep(update::UpdateStep step) override
    {
        if (m_watcher)
            m_watcher->OnStep(step);
    }

    // The bar moves only when its position changes: the same position again
    // would cost the worker a trip to the dialog's thread for every chunk.
    void OnProgress(std::uint32_t position, std::uint32_t, std::uint32_t) override
    {
        if (position == m_shownPosition)
            return;
        m_shownPosition = position;
        m_window.RunOnDialogThread([position] { g_pProgressBar->SetPos(static_cast<int>(position)); });
    }

    void OnEnding() override
    {
        g_bUpdating = 0;
        if (m_watcher)
            m_watcher->OnEnding();
    }

    void OnFinished(const update::UpdateReport& report) override
    {
        switch (report.outcome) {
        case update::UpdateOutcome::Refused:
            // Nothing was erased: another image can be chosen at once.
            m_window.RunOnDialogThread([] { g_pUpdateButton->EnableWindow(true); });
            g_bUpdating = 0;
            break;
        case update::UpdateOutcome::Succeeded:
            m_window.RunOnDialogThread([this] {
                g_pProgressBar->SetPos(0);
                m_window.ShowMessageBox(std::string(UPDATE_SUCCESS_MESSAGE), m_caption);
                g_pResultText->ShowWindow(true);
            });
            break;
        case update::UpdateOutcome::Failed:
            // The button stays disabled and g_bUpdating set until the gamepad
            // is connected again.
            break;
        }
        if (m_watcher)
            m_watcher->OnFinished(report);
    }

private:
    platform::ui::DialogWindow& m_window;
    const std::string m_caption;
    update::UpdateObserver* const m_watcher;
    std::uint32_t m_shownPosition = ~0u;
};

} // namespace

CUpdateDlg::CUpdateDlg(const UpdateDialogServices& services)
    : m_services(services), m_Hid(services.hid, services.debugOutput), m_protocol(m_Hid, services.sleep)
{
    g_pUpdateDlg = this;
}

CUpdateDlg::~CUpdateDlg()
{
    // Closing waits for no worker: it is refused while one runs, so a worker
    // still joinable here has done its last work on the dialog.
    if (m_hUpdateThread.joinable())
        m_hUpdateThread.join();
}

std::string CUpdateDlg::LoadText(int number) const
{
    return LoadUiText(number, m_services.uiLanguage());
}

void CUpdateDlg::OnInitDialog(platform::ui::DialogWindow& window)
{
    m_window = &window;
    g_pUpdateButton = &window.Item(res::IDC_USB_UPDATE);
    g_pProgressBar = &window.ProgressItem(res::IDC_PROGRESS);
    g_pResultText = &window.Item(res::IDC_RESULT_LABEL);
    g_pHintText = &window.Item(res::IDC_HINT);
    if (m_services.uiLanguage() != UI_LANG_ZH_CN)
        g_pHintText->SetText(std::string(ENGLISH_INSTRUCTIONS));
    g_pResultText->ShowWindow(false);
    g_pProgressBar->SetRange(0, 100);
    g_pProgressBar->SetPos(0);

    m_Hid.SetNotifyTarget(&window.DeviceEvents());
    if (m_Hid.DetectDevice())
        ProbeDevice();
    else
        g_pUpdateButton->EnableWindow(false);
    window.Self().SetText(LoadText(TEXT_WINDOW_TITLE));
}

void CUpdateDlg::ProbeDevice()
{
    if (g_bUpdating)
        return; // the channel belongs to the update worker
    if (!m_Hid.OpenDevice()) {
        // Another updater holds the gamepad: the button waits for the next
        // device event after it has let go.
        if (m_Hid.WasHeldElsewhere())
            g_pUpdateButton->EnableWindow(false);
        return;
    }
    if (!g_bTargetModel)
        return;
    // A missing or unaccepted answer is one of the queries, and not reported.
    if (update::QueryModelCode(m_protocol, update::MODEL_QUERIES, update::ModelQueries::All).accepted)
        g_pUpdateButton->EnableWindow(true);
}

// The event table's numbers are the system's own device-change codes.
static_assert(platform::hid::DEVICE_NODES_CHANGED == 0x0007);
static_assert(platform::hid::DEVICE_ARRIVAL == 0x8000);
static_assert(platform::hid::DEVICE_REMOVE_COMPLETE == 0x8004);

void CUpdateDlg::OnDeviceChange(std::uint16_t eventType)
{
    switch (eventType) {
    case platform::hid::DEVICE_NODES_CHANGED: // 0x0007
        if (!m_Hid.DetectDevice()) {
            g_pUpdateButton->EnableWindow(false);
            m_window->Self().SetText(LoadText(TEXT_WINDOW_TITLE));
        }
        break;
    case platform::hid::DEVICE_ARRIVAL: // 0x8000
        // A device arriving while the worker runs must not put a probe on the
        // channel beside it: the arrival waits for the worker's end.
        if (m_workerRunning)
            m_arrivalWhileWorking = true;
        else
            OnArrival();
        break;
    case platform::hid::DEVICE_REMOVE_COMPLETE: // 0x8004
        if (!m_Hid.DetectDevice()) {
            g_pUpdateButton->EnableWindow(false);
            const std::string title = LoadText(TEXT_WINDOW_TITLE);
            m_services.debugOutput.Write(title);
            m_window->Self().SetText(title);
            // The gone gamepad's handles would stay open until the next probe.
            if (m_workerRunning)
                m_removalWhileWorking = true;
            else
                m_Hid.Close();
        }
        break;
    default:
        break;
    }
}

void CUpdateDlg::OnArrival()
{
    if (m_Hid.DetectDevice()) {
        g_bUpdating = 0;
        ProbeDevice();
    }
}

void CUpdateDlg::OnWorkerEnded()
{
    m_workerRunning = false;
    m_window->AllowSessionEnd();
    if (std::exchange(m_removalWhileWorking, false))
        m_Hid.Close();
    if (std::exchange(m_arrivalWhileWorking, false))
        OnArrival();
}

void CUpdateDlg::OnCommand(int controlId)
{
    if (controlId == res::IDC_USB_UPDATE)
        OnUsbUpdate();
}

bool CUpdateDlg::OnCloseRequest()
{
    // Interrupting a flash write can leave the gamepad without working
    // firmware: the dialog stays until the worker ends, which its bounded
    // waits guarantee.
    return !m_workerRunning;
}

void CUpdateDlg::OnEndRequest()
{
    m_endRequested = true;
}

void CUpdateDlg::OnUsbUpdate()
{
    g_pResultText->ShowWindow(false);
    // The image and its header are the worker's while it runs.
    if (m_workerRunning)
        return;
    const platform::ui::FileFilter filter{LoadText(TEXT_FILE_TYPE) + std::string(FIRMWARE_FILTER_SUFFIX),
                                          std::string(FIRMWARE_FILE_PATTERN)};
    std::error_code noFolder;
    const std::string initialFolder = platform::sys::Utf8FromPath(std::filesystem::current_path(noFolder));
    const auto chosen = m_window->ChooseFileToOpen(filter, initialFolder);
    if (!chosen || m_endRequested)
        return;
    m_FirmwarePath = *chosen;
    g_bFirmwareOpened = g_firmwareFile.Open(platform::sys::PathFromUtf8(m_FirmwarePath)) ? 1 : 0;
    if (!g_bFirmwareOpened)
        return;
    std::array<std::uint8_t, update::FIRMWARE_HEADER_SIZE> header{};
    const auto read = update::ReadAt(g_firmwareFile, 0, header.data(), header.size());
    if (!read || *read < header.size()) {
        g_firmwareFile.Close(); // nothing will read it
        m_window->ShowMessageBox(std::string(FILE_MISMATCH_MESSAGE), LoadText(TEXT_WINDOW_TITLE));
        return;
    }
    m_FirmwareHeader = update::zr_firmware_header::Parse(header);
    if (m_hUpdateThread.joinable())
        m_hUpdateThread.join(); // the last worker has finished with the dialog
    m_workerRunning = true;
    m_window->RefuseSessionEnd(std::string(platform::power::WHY));
    m_hUpdateThread = std::thread(UpdateThreadProc);
}

void CUpdateDlg::RunUpdate()
{
    m_window->RunOnDialogThread([] { g_pUpdateButton->EnableWindow(false); });
    DialogUpdateObserver observer(*m_window, LoadText(TEXT_WINDOW_TITLE), m_services.updateWatcher);
    const platform::power::KeepMachineUp keptUp;
    update::FlashUpdate update(m_protocol, observer, [this] { return m_endRequested.load(); });
    const update::UpdateReport report = update.Run(g_firmwareFile, m_FirmwareHeader);
    // The session is ending and the dialog with it: its log is the one place
    // left to say that the gamepad was left in update mode.
    if (report.problem == update::UpdateProblem::Interrupted)
        std::fputs(report.step == update::UpdateStep::Layout
                       ? "korvan-update: asked to end before anything was erased: the gamepad's firmware is "
                         "unchanged.\n"
                       : "korvan-update: asked to end, the update stopped between two exchanges: the gamepad stays "
                         "in update mode until an update finishes.\n",
                   stderr);
}

void UpdateThreadProc()
{
    CUpdateDlg* dialog = g_pUpdateDlg;
    // Testing and setting the flag is one step: no second worker gets past.
    if (g_bUpdating.exchange(1) == 0)
        dialog->RunUpdate();
    // Posted, not waited for: the worker never blocks on its way out, and the
    // dialog cannot close before this has run, as it refuses while a worker
    // runs.
    dialog->m_window->PostToDialogThread([dialog] { dialog->OnWorkerEnded(); });
}
