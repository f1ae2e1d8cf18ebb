// One exchange and one whole 64 KiB update through the real kernel (usbhid
// and hidraw over a USB HID gadget on dummy_hcd, in the QEMU machine of the
// kernel tests), beside the same over the FUSE node that imitates hidraw and
// over the in-process emulated bus, in one run. The gamepad answers at once
// everywhere: what differs is the path a report takes.
//   bench_kernel_update                  all three, the machine booted once
//   bench_kernel_update --node PATH IMAGE  inside the machine: the figures
//                                          of the gamepad at PATH

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ChildProcess.h"
#include "ExchangeTiming.h"
#include "FuseHidNode.h"
#include "PrivateMountNamespace.h"
#include "ShippedImage.h"
#include "emulator/PlugGamepad.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"
#include "platform/hid/linux/LinuxHidBackend.h"
#include "platform/sys/DebugOutput.h"
#include "update/GamepadIds.h"

namespace {

constexpr int EXCHANGES = 2000;
constexpr std::uint32_t IMAGE_BYTES = 64 * 1024;
constexpr char UPDATE_FORMAT[] = "update: %lf ms, status %d";
// The machine's boot, the measurements and the update, with room to spare.
constexpr int MACHINE_LIMIT_S = 300;
// The gamepad takes no time of its own for any command, on every path.
constexpr char AT_ONCE[] = "info-ms=0,layout-ms=0,erase-ms=0,write-ms=0,crc-ms=0,save-head-ms=0,end-ms=0";

emulator::EmulatorSettings AtOnce()
{
    return emulator::ParseEmulatorSettings(AT_ONCE).settings.value();
}

struct Figures {
    std::optional<ExchangeTiming> exchange;
    std::optional<double> updateMs; // nothing when the update failed
};

std::optional<ExchangeTiming> TimeOn(platform::hid::HidBackend& backend, const std::string& path)
{
    platform::sys::SilentDebugOutput debugOutput;
    update::GamepadChannel hid(backend, debugOutput);
    if (!hid.Select(path).Ok())
        return std::nullopt;
    return TimeExchanges(hid, EXCHANGES);
}

std::optional<double> TimeUpdate(const std::vector<std::string>& arguments)
{
    const auto run = RunChildProcess(KORVAN_FLASH, arguments);
    if (!run || run->exitStatus != 0)
        return std::nullopt;
    return run->wallMs;
}

std::string WriteImage(const std::string& path)
{
    const auto bytes = ShippedImage(IMAGE_BYTES);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

Figures InProcess(const std::string& image)
{
    platform::hid::emulated::EmulatedHidBackend backend;
    emulator::PlugGamepad(backend, AtOnce());
    return {TimeOn(backend, emulator::DEFAULT_GAMEPAD_PATH),
            TimeUpdate({"update", image, std::string("--simulate=") + AT_ONCE, "-q"})};
}

Figures OverFuse(const std::string& image)
{
    if (!FuseUnavailableReason().empty() || !EnterPrivateMountNamespace().empty())
        return {};
    const FuseHidNodeStart exchanges = FuseHidNode::Start(std::make_shared<emulator::GamepadEmulator>(AtOnce()),
                                                          {update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID});
    const FuseHidNodeStart updated = FuseHidNode::Start(std::make_shared<emulator::GamepadEmulator>(AtOnce()),
                                                        {update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID});
    if (!exchanges.node || !updated.node)
        return {};
    platform::hid::hidraw::LinuxHidBackend backend;
    return {TimeOn(backend, exchanges.node->Path()),
            TimeUpdate({"update", image, "--device", updated.node->Path(), "-q"})};
}

// What --node prints, read back.
Figures ReadFigures(const std::string& text)
{
    Figures figures;
    figures.exchange = ReadTimingLine(text);
    const std::size_t line = text.find("update: ");
    double ms = 0;
    int status = -1;
    if (line != std::string::npos && std::sscanf(text.c_str() + line, UPDATE_FORMAT, &ms, &status) == 2 && status == 0)
        figures.updateMs = ms;
    return figures;
}

// Boots the machine once: the gamepad on its virtual bus, this program's
// --node mode on it, then korvan-flash's update.
Figures InTheMachine(const std::string& folder, const std::string& image, double& bootS)
{
    const std::string share = folder + "/machine";
    std::filesystem::create_directories(share);
    const std::string script = folder + "/script";
    std::ofstream(script) << "cat /proc/uptime >" << share << "/booted\n"
                          << KORVAN_GADGET << " --simulate=" << AT_ONCE << " /tmp/control >/dev/null &\n"
                          << "for i in $(seq 200); do [ -c /dev/hidraw0 ] && break; sleep 0.1; done\n"
                          << BENCH_PROGRAM << " --node /dev/hidraw0 " << image << " >" << share << "/figures\n"
                          << "echo quit >/tmp/control; wait\n";
    const std::string command = "bash " + std::string(KORVAN_RIG) + "/machine.sh " + KORVAN_MACHINE + " " + share +
                                " " + std::to_string(MACHINE_LIMIT_S) + " " + script + " >" + folder + "/console";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream booted(share + "/booted");
    booted >> bootS;
    std::stringstream figures;
    figures << std::ifstream(share + "/figures").rdbuf();
    return ReadFigures(figures.str());
}

void PrintRow(std::string_view path, const Figures& figures)
{
    if (figures.exchange)
        std::printf("%-40s %8.0f /s   median %7.1f us   mean %7.1f us", std::string(path).c_str(),
                    1e6 / figures.exchange->meanUs, figures.exchange->medianUs, figures.exchange->meanUs);
    else
        std::printf("%-40s not measured", std::string(path).c_str());
    if (figures.updateMs)
        std::printf("   64 KiB update %6.2f s\n", *figures.updateMs / 1000);
    else
        std::printf("   64 KiB update not measured\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string_view(argv[1]) == "--node") {
        platform::hid::hidraw::LinuxHidBackend backend;
        const auto timing = TimeOn(backend, argv[2]);
        if (timing)
            std::printf("%s\n", TimingLine(*timing).c_str());
        const auto run = RunChildProcess(KORVAN_FLASH, {"update", argv[3], "--device", argv[2], "-q"});
        std::printf(UPDATE_FORMAT, run ? run->wallMs : 0.0, run ? run->exitStatus : -1);
        std::printf("\n");
        return timing && run ? 0 : 1;
    }
    // In the build tree: the machine sees the host's folders, not its /tmp.
    const std::string folder = std::string(BENCH_FOLDER) + "/kernel-update";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string image = WriteImage(folder + "/image.dat");
    std::printf("%d exchanges of CMD_DEVICE_INFO each (exchanges a second from the mean), and a whole update "
                "(korvan-flash update, process start to end)\n",
                EXCHANGES);
    PrintRow("in-process emulated bus", InProcess(image));
    double bootS = 0;
    const Figures kernel = InTheMachine(folder, image, bootS);
    PrintRow("kernel hidraw, QEMU TCG, dummy_hcd", kernel);
    PrintRow("hidraw imitated over FUSE", OverFuse(image));
    std::printf("each update's time holds the 2 s korvan-flash gives the gamepad to restart\n");
    std::printf("the machine's boot up to its first command: %.1f s\n", bootS);
    std::printf("dummy_hcd moves a transfer as soon as both ends are ready: it does not keep the endpoint's\n"
                "1 ms frames or 10 ms interval, so the kernel's figures are the host's path, not USB's timing.\n");
    std::filesystem::remove_all(folder);
    return 0;
}
