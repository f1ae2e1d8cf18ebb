// How long the dialog's thread is busy when the gamepad arrives: the arrival
// event (a search, opening both report handles, the ten model queries of the
// presence probe) and the node change that follows it (a search). The probe
// runs on the dialog's thread, so this is the longest the dialog handles no
// message then. The gamepad answers on the USB full-speed timing model (1 ms
// frames) and is listed behind other devices' interfaces: the time must not
// grow with their number.

#include <benchmark/benchmark.h>

#include "DialogStateReset.h"
#include "OtherInterfaces.h"
#include "app/CUpdateDlg.h"
#include "emulator/PlugGamepad.h"
#include "headless/HeadlessDialog.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"
#include "platform/sys/DebugOutput.h"
#include "res/DialogTemplate.h"

namespace {

void BM_DialogBusyOnGamepadArrival(benchmark::State& state)
{
    ResetDialogState();
    const auto others = static_cast<int>(state.range(0));
    platform::hid::emulated::EmulatedHidBackend backend;
    PlugOtherInterfaces(backend, others);
    emulator::EmulatorSettings usbFullSpeed;
    usbFullSpeed.frameMs = 1;
    emulator::PlugGamepad(backend, usbFullSpeed);
    backend.WaitForDeliveries();

    platform::sys::SilentDebugOutput debugOutput;
    platform::ui::PumpedDialogThread dialogThread;
    CUpdateDlg dialog{UpdateDialogServices{backend, debugOutput, [] { return std::uint16_t{0x0409}; }}};
    platform::ui::headless::HeadlessDialog window{res::UpdateDialogTemplate(), dialog, dialogThread};
    window.Start();
    for (auto _ : state) {
        dialog.OnDeviceChange(platform::hid::DEVICE_ARRIVAL);
        dialog.OnDeviceChange(platform::hid::DEVICE_NODES_CHANGED);
    }
    if (!window.Item(res::IDC_USB_UPDATE).IsWindowEnabled())
        state.SkipWithError("the probe did not enable the button");
}

BENCHMARK(BM_DialogBusyOnGamepadArrival)->Arg(0)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
