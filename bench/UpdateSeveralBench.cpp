// Updating four gamepads at once against updating one, on the USB full-speed
// model: `korvan-flash update IMAGE --all --simulate=count=N,...` run as a
// child process. Each gamepad has its own wire, so four should take the time
// of one (goal: at most 1.05 times), and the CPU time per chunk written should
// not grow with the number of gamepads. On the model's wire most of that time
// is the emulated wire keeping its microseconds (it yields in a loop for the
// last 200 us of every wait), so the CPU time is also measured with no wire
// or device time, where it is the program's own. Takes about two minutes.

#include <cstdio>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RunFigures.h"
#include "SimulatedUpdateRun.h"
#include "UsbFullSpeedModel.h"

namespace {

constexpr std::uint32_t IMAGE_BYTES = 256u << 10;
constexpr std::uint32_t CHUNKS_PER_GAMEPAD = (IMAGE_BYTES + update::MAX_PAYLOAD - 1) / update::MAX_PAYLOAD;
constexpr int SEVERAL_GAMEPADS = 4;
constexpr int RUNS = 3;
constexpr double WALL_RATIO_GOAL = 1.05;

enum class Wire { UsbFullSpeed, None };

struct Measures {
    std::vector<double> wallsMs;
    std::vector<double> cpuUsPerChunk;
};

// The runs of one wire, with one gamepad and with several.
struct WireMeasures {
    Measures one;
    Measures several;
};

std::string SimulateOption(Wire wire, int gamepads)
{
    char text[128];
    if (wire == Wire::None)
        std::snprintf(text, sizeof text, "--simulate=count=%d", gamepads);
    else
        std::snprintf(text, sizeof text, "--simulate=count=%d,frame-ms=%g,erase-ms=%g,write-ms=%g", gamepads, FRAME_MS,
                      ERASE_MS, WRITE_MS);
    return text;
}

// Adds one run's figures; false when korvan-flash did not start or did not
// exit with 0.
bool MeasureRun(const std::string& korvanFlash, const std::string& image, Wire wire, int gamepads, Measures& measures)
{
    const std::string simulate = SimulateOption(wire, gamepads);
    const auto run = RunChildProcess(korvanFlash, {"update", image, "--all", simulate, "--quiet"});
    if (!run) {
        std::fprintf(stderr, "%s did not start\n", korvanFlash.c_str());
        return false;
    }
    if (run->exitStatus != 0) {
        std::fprintf(stderr, "korvan-flash update --all %s exited with %d\n", simulate.c_str(), run->exitStatus);
        return false;
    }
    measures.wallsMs.push_back(run->wallMs);
    measures.cpuUsPerChunk.push_back(run->cpuMs * 1e3 / (static_cast<double>(CHUNKS_PER_GAMEPAD) * gamepads));
    return true;
}

const char* WireName(Wire wire)
{
    return wire == Wire::None ? "none" : "USB full-speed";
}

void PrintRow(Wire wire, int gamepads, const Measures& measures)
{
    const RunFigures wall = FiguresOf(measures.wallsMs);
    const RunFigures cpu = FiguresOf(measures.cpuUsPerChunk);
    std::printf("%-15s %8d %12.1f %15.1f %17.2f %20.2f\n", WireName(wire), gamepads, wall.min, wall.median, cpu.min,
                cpu.median);
}

// Several gamepads' figure over one gamepad's, as min and median.
RunFigures Ratio(const std::vector<double>& several, const std::vector<double>& one)
{
    const RunFigures top = FiguresOf(several);
    const RunFigures bottom = FiguresOf(one);
    return {top.min / bottom.min, top.median / bottom.median};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-korvan-flash\n", argv[0]);
        return 2;
    }
    const std::string korvanFlash = argv[1];
    const SampleImageFile sample(IMAGE_BYTES);
    const std::string image = sample.Path().string();
    WireMeasures usb;
    WireMeasures none;
    // Alternating, so that a change in the machine's load falls on every kind of run.
    for (int run = 0; run < RUNS; ++run)
        if (!MeasureRun(korvanFlash, image, Wire::UsbFullSpeed, 1, usb.one) ||
            !MeasureRun(korvanFlash, image, Wire::UsbFullSpeed, SEVERAL_GAMEPADS, usb.several) ||
            !MeasureRun(korvanFlash, image, Wire::None, 1, none.one) ||
            !MeasureRun(korvanFlash, image, Wire::None, SEVERAL_GAMEPADS, none.several))
            return 1;

    std::printf("USB full-speed model: %.1f ms frames each way, %.1f ms per erase, %.2f ms per write chunk\n", FRAME_MS,
                ERASE_MS, WRITE_MS);
    std::printf("%u KiB image, %u chunks per gamepad, %d runs of each\n", IMAGE_BYTES >> 10, CHUNKS_PER_GAMEPAD, RUNS);
    std::printf("%-15s %8s %12s %15s %17s %20s\n", "wire", "gamepads", "min wall ms", "median wall ms",
                "min CPU us/chunk", "median CPU us/chunk");
    PrintRow(Wire::UsbFullSpeed, 1, usb.one);
    PrintRow(Wire::UsbFullSpeed, SEVERAL_GAMEPADS, usb.several);
    PrintRow(Wire::None, 1, none.one);
    PrintRow(Wire::None, SEVERAL_GAMEPADS, none.several);
    const RunFigures wall = Ratio(usb.several.wallsMs, usb.one.wallsMs);
    const RunFigures usbCpu = Ratio(usb.several.cpuUsPerChunk, usb.one.cpuUsPerChunk);
    const RunFigures ownCpu = Ratio(none.several.cpuUsPerChunk, none.one.cpuUsPerChunk);
    std::printf("%d against 1, USB full-speed: wall min %.4f, median %.4f (goal <= %.2f); CPU per chunk min %.4f, "
                "median %.4f\n",
                SEVERAL_GAMEPADS, wall.min, wall.median, WALL_RATIO_GOAL, usbCpu.min, usbCpu.median);
    std::printf("%d against 1, no wire time: CPU per chunk min %.4f, median %.4f\n", SEVERAL_GAMEPADS, ownCpu.min,
                ownCpu.median);
    return 0;
}
