// Host cost of one exchange (a request written, its answer polled for and
// read) through the hidraw backend and a FUSE node, beside the same through
// the in-process emulated backend. The gamepad answers at once: what is
// measured is the host's own share of a round trip.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "FuseHidNode.h"
#include "PrivateMountNamespace.h"
#include "emulator/PlugGamepad.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"
#include "platform/hid/linux/LinuxHidBackend.h"
#include "platform/sys/DebugOutput.h"
#include "update/GamepadChannel.h"
#include "update/UpdateProtocol.h"

namespace {

// UpdateProtocol::ReadDeviceInfo in a loop on the gamepad at `path`.
void ReadDeviceInfoLoop(benchmark::State& state, platform::hid::HidBackend& backend, const std::string& path)
{
    platform::sys::SilentDebugOutput debugOutput;
    update::GamepadChannel hid(backend, debugOutput);
    if (!hid.Select(path).Ok() || !hid.Open().Ok()) {
        state.SkipWithError("the gamepad cannot be opened");
        return;
    }
    update::UpdateProtocol protocol(hid);
    std::array<std::uint8_t, 2> model{};
    for (auto _ : state) {
        if (!protocol.ReadDeviceInfo(model.data(), model.size())) {
            state.SkipWithError("the gamepad did not answer");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ReadDeviceInfo_EmulatedBackend(benchmark::State& state)
{
    platform::hid::emulated::EmulatedHidBackend backend;
    emulator::PlugGamepad(backend, emulator::EmulatorSettings{});
    ReadDeviceInfoLoop(state, backend, emulator::DEFAULT_GAMEPAD_PATH);
}

void BM_ReadDeviceInfo_HidrawBackendOverFuse(benchmark::State& state)
{
    if (const std::string reason = FuseUnavailableReason(); !reason.empty()) {
        state.SkipWithError(reason.c_str());
        return;
    }
    if (const std::string error = EnterPrivateMountNamespace(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const FuseHidNodeStart started =
        FuseHidNode::Start(std::make_shared<emulator::GamepadEmulator>(emulator::EmulatorSettings{}),
                           {update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID});
    if (!started.node) {
        state.SkipWithError(started.error.c_str());
        return;
    }
    platform::hid::hidraw::LinuxHidBackend backend;
    ReadDeviceInfoLoop(state, backend, started.node->Path());
}

// Real time: the FUSE server's thread works for every exchange too.
BENCHMARK(BM_ReadDeviceInfo_EmulatedBackend)->UseRealTime();
BENCHMARK(BM_ReadDeviceInfo_HidrawBackendOverFuse)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
