// Host cost of one exchange (CMD_DEVICE_INFO written, its answer read) on one
// FUSE node served by an emulated gamepad that answers at once: through the
// hidraw backend here, and through the Win32 backend of the Windows build
// under Wine, which reaches the node through its own HID stack (see
// WineGamepadRig); then how many times the hidraw backend's cost the Win32
// backend's is.
//
// Wine opens the node as the test bed's /dev/hidrawN, where umockdev passes
// every read, write and ioctl through a thread of this process: a cost of the
// rig, not of Wine. The hidraw backend is timed both ways, on the node
// itself and on /dev/hidrawN, so that the second ratio compares like with
// like.
//
//   umockdev-wrapper bench_wine_hid_exchange [EXCHANGES]
//
// Needs root, /dev/fuse, Wine, and bench_win32_hid_exchange.exe and
// gamepad-check.exe of the windows preset's build; without them it says what
// is missing and measures nothing.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ExchangeTiming.h"
#include "WineGamepadRig.h"
#include "platform/hid/linux/LinuxHidBackend.h"

namespace {

int Skip(const std::string& reason)
{
    std::printf("not measured: %s\n", reason.c_str());
    return 0;
}

std::optional<ExchangeTiming> TimeHidrawExchanges(const std::string& path, int exchanges)
{
    platform::hid::hidraw::LinuxHidBackend backend;
    platform::sys::SilentDebugOutput debugOutput;
    update::GamepadChannel hid(backend, debugOutput);
    if (!hid.Select(path).Ok())
        return std::nullopt;
    return TimeExchanges(hid, exchanges);
}

void PrintRatio(const char* label, const ExchangeTiming& win32, const ExchangeTiming& hidraw)
{
    std::printf("%s %.1f x (medians), %.1f x (means)\n", label, win32.medianUs / hidraw.medianUs,
                win32.meanUs / hidraw.meanUs);
}

} // namespace

int main(int argc, char** argv)
{
    const int exchanges = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::string windowsBench = WindowsBuildDir() + "/bench/bench_win32_hid_exchange.exe";
    if (const std::string reason = WineGamepadRig::UnavailableReason(); !reason.empty())
        return Skip(reason);
    for (const std::string& program : {windowsBench, GamepadCheckProgram()})
        if (!std::filesystem::exists(program))
            return Skip(program + " is not built");

    RigStart started = WineGamepadRig::Start(KORVAN_WINE_ROOT);
    if (!started.rig) {
        std::fprintf(stderr, "the Wine rig did not start: %s\n", started.error.c_str());
        return 1;
    }
    TestbedGamepadPlug plugged = started.rig->Plug("");
    if (!plugged.gamepad) {
        std::fprintf(stderr, "the gamepad was not plugged: %s\n", plugged.error.c_str());
        return 1;
    }
    if (const ProgramRun awaited = started.rig->AwaitGamepads(1); awaited.status != 0) {
        std::fprintf(stderr, "Wine did not list the gamepad: %s%s\n", awaited.failure.c_str(), awaited.out.c_str());
        return 1;
    }

    const auto hidraw = TimeHidrawExchanges(plugged.gamepad->Node().Path(), exchanges);
    const auto hidrawOnTestbed = TimeHidrawExchanges(plugged.gamepad->DevicePath(), exchanges);
    const ProgramRun windowsRun = started.rig->Wine().Run(windowsBench, {std::to_string(exchanges)});
    const auto win32 = ReadTimingLine(windowsRun.out);
    if (!hidraw || !hidrawOnTestbed || !win32) {
        std::fprintf(stderr, "an exchange failed: %s%s%s\n", windowsRun.failure.c_str(), windowsRun.out.c_str(),
                     windowsRun.err.c_str());
        return 1;
    }
    std::printf("hidraw backend, on the FUSE node:        %s\n", TimingLine(*hidraw).c_str());
    std::printf("hidraw backend, on the test bed's node:  %s\n", TimingLine(*hidrawOnTestbed).c_str());
    std::printf("Win32 backend under Wine (test bed):     %s\n", TimingLine(*win32).c_str());
    PrintRatio("Win32 under Wine / hidraw on the FUSE node:", *win32, *hidraw);
    PrintRatio("Win32 under Wine / hidraw on the test bed: ", *win32, *hidrawOnTestbed);
    if (const std::size_t searches = windowsRun.out.find("searches"); searches != std::string::npos) {
        const std::size_t lineStart = windowsRun.out.rfind('\n', searches);
        const std::size_t start = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::printf("Win32 backend under Wine: %s\n",
                    windowsRun.out.substr(start, windowsRun.out.find('\n', searches) - start).c_str());
    }
    return 0;
}
