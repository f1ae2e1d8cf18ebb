// One search for the gamepad among other HID interfaces, as the dialog runs
// it on every device event and the command line before each command: the
// gamepad is listed last, behind interfaces of other devices (keyboards,
// mice, headsets) that the system names with their IDs.

#include <benchmark/benchmark.h>

#include "OtherInterfaces.h"
#include "emulator/PlugGamepad.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"
#include "platform/sys/DebugOutput.h"
#include "update/GamepadChannel.h"

namespace {

void BM_SearchBehindOtherInterfaces(benchmark::State& state)
{
    const auto others = static_cast<int>(state.range(0));
    platform::hid::emulated::EmulatedHidBackend backend;
    PlugOtherInterfaces(backend, others);
    emulator::PlugGamepad(backend, emulator::EmulatorSettings{});
    backend.WaitForDeliveries();

    platform::sys::SilentDebugOutput debugOutput;
    update::GamepadChannel hid(backend, debugOutput);
    for (auto _ : state) {
        if (!hid.Find().Ok()) {
            state.SkipWithError("the gamepad was not found");
            return;
        }
    }
    int opens = 0;
    for (int other = 0; other < others; ++other)
        opens += backend.OpenCount(OtherInterfacePath(other));
    state.counters["other_opens_per_search"] = static_cast<double>(opens) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_SearchBehindOtherInterfaces)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
