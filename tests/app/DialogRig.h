#pragma once
// The dialog on the headless window backend over an emulated HID bus, driven
// from the test's thread, which is the dialog's thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DialogStateReset.h"
#include "Recorders.h"
#include "app/CUpdateDlg.h"
#include "emulator/PlugGamepad.h"
#include "headless/HeadlessDialog.h"
#include "res/DialogTemplate.h"

// Where an entry first and last stands in the dialog's call log (first: the
// log's size when it is not there).
inline std::size_t IndexOf(const std::vector<std::string>& log, const std::string& entry)
{
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
}

inline std::size_t LastIndexOf(const std::vector<std::string>& log, const std::string& entry)
{
    return log.size() - 1 - static_cast<std::size_t>(std::find(log.rbegin(), log.rend(), entry) - log.rbegin());
}

// The dialog's title once it has started.
inline constexpr const char* TITLE = "Korvan Update v2.16";

struct DialogRig {
    // `updateWatcher` also hears each update's steps and end, on the worker.
    explicit DialogRig(std::uint16_t uiLanguage = 0x0409, update::UpdateObserver* updateWatcher = nullptr)
        : language(uiLanguage), watcher(updateWatcher)
    {
        ResetDialogState();
    }

    std::shared_ptr<emulator::GamepadEmulator> PlugGamepad(std::string_view settingsText = "")
    {
        const auto parsed = emulator::ParseEmulatorSettings(settingsText);
        EXPECT_TRUE(parsed.settings) << parsed.error;
        gamepad = emulator::PlugGamepad(backend, parsed.settings.value_or(emulator::EmulatorSettings{}));
        return gamepad;
    }

    // The dialog started with the gamepad connected.
    void StartWithGamepad(std::string_view settingsText = "")
    {
        PlugGamepad(settingsText);
        window.Start();
        SettleEvents();
    }

    // Presses the button, the file dialog answered with `path`; false when
    // the button is disabled.
    bool PressWith(const std::string& path)
    {
        window.AnswerNextFileDialog(path);
        return window.Click(res::IDC_USB_UPDATE);
    }

    // Runs queued device events until the bus has nothing more to deliver.
    void SettleEvents()
    {
        backend.WaitForDeliveries();
        window.PumpUntil([] { return true; });
    }

    platform::ui::Window& Button() { return window.Item(res::IDC_USB_UPDATE); }
    platform::ui::Window& ResultLabel() { return window.Item(res::IDC_RESULT_LABEL); }
    platform::ui::ProgressBar& Bar() { return window.ProgressItem(res::IDC_PROGRESS); }

    bool WaitForWorker()
    {
        return window.PumpUntil([this] { return !dialog.IsWorkerRunning(); });
    }

    std::uint16_t language;
    update::UpdateObserver* watcher;
    platform::hid::emulated::EmulatedHidBackend backend;
    std::shared_ptr<emulator::GamepadEmulator> gamepad;
    RecordingDebugOutput debugOutput;
    // Outlives the dialog's subscription, as an application's does.
    platform::ui::PumpedDialogThread dialogThread;
    CUpdateDlg dialog{UpdateDialogServices{backend, debugOutput, [this] { return language; },
                                           [](std::chrono::milliseconds) {}, watcher}};
    platform::ui::headless::HeadlessDialog window{res::UpdateDialogTemplate(), dialog, dialogThread};
};
