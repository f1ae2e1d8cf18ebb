// Host cost of one exchange through the system's HID backend (the Win32 one
// in the Windows build), with the first gamepad found, and of one search. A plain timing loop:
// Google Benchmark is not built for Windows here. bench_wine_hid_exchange
// runs it under Wine beside the Linux backend on the same gamepad.
//
//   bench_win32_hid_exchange [EXCHANGES]

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ExchangeTiming.h"
#include "platform/hid/SystemHidBackend.h"

int main(int argc, char** argv)
{
    const int exchanges = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string failure;
    const auto backend = MakeSystemHidBackend(failure);
    if (!backend) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    platform::sys::SilentDebugOutput debugOutput;
    update::GamepadChannel hid(*backend, debugOutput);
    if (!hid.Find().Ok()) {
        std::fprintf(stderr, "no gamepad found\n");
        return 1;
    }
    const auto timing = TimeExchanges(hid, exchanges);
    if (!timing) {
        std::fprintf(stderr, "the gamepad at %s did not answer\n", hid.DevicePath().c_str());
        return 1;
    }
    std::printf("%s\n", TimingLine(*timing).c_str());
    // The dialog searches twice when the gamepad arrives, beside the probe's
    // ten exchanges on its thread.
    constexpr int SEARCHES = 50;
    if (const auto searchUs = MedianSearchUs(hid, SEARCHES))
        std::printf("%d searches for the gamepad: median %.1f us\n", SEARCHES, *searchUs);
    return 0;
}
