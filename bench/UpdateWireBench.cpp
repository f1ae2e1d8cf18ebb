// Wall time of whole updates against the emulated gamepad on the USB
// full-speed model (one 64-byte report per 1 ms frame each way), divided by
// the least time the protocol allows: every exchange's frames and device
// time, and the fixed pauses before the layout and body-region answers and
// before the end of the update. A ratio of 1 means the host adds nothing.

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "SimulatedUpdateRun.h"

namespace {

constexpr double FRAME_MS = 1.0;
constexpr double ERASE_MS = 20.0; // a 4 KiB NOR sector
constexpr double WRITE_MS = 0.1;  // programming 46 bytes

double LowerBoundMs(std::uint32_t imageBytes)
{
    const double regions = (imageBytes + REGION_SIZE - 1) / REGION_SIZE;
    const double chunks = (imageBytes + MAX_PAYLOAD - 1) / MAX_PAYLOAD;
    // An exchange with a pause p costs its request frame, then the longer of
    // the pause and the device's time plus the answer frame.
    const auto exchange = [](double pauseMs, double deviceMs) {
        return FRAME_MS + std::max(pauseMs, deviceMs + FRAME_MS);
    };
    return exchange(LAYOUT_WAIT_MS, 0) + regions * exchange(0, ERASE_MS) + chunks * exchange(0, WRITE_MS) +
           (regions - HEAD_REGIONS) * exchange(BODY_REGION_WAIT_MS, 0) + exchange(0, 0) /* save-head */ +
           HEAD_REGIONS * exchange(HEAD_REGION_WAIT_MS, 0) +
           std::chrono::duration<double, std::milli>(END_UPDATE_PAUSE).count() + exchange(0, 0);
}

double UpdateWallMs(std::uint32_t imageBytes)
{
    emulator::EmulatorSettings settings;
    settings.flashSize = 16u << 20;
    settings.frameMs = FRAME_MS;
    settings.eraseMs = ERASE_MS;
    settings.writeMs = WRITE_MS;
    const SampleImageFile sample(imageBytes);
    SimulatedUpdateRun run(settings, sample.Path(), UpdateProtocol::DefaultSleep);
    const auto start = std::chrono::steady_clock::now();
    const UpdateReport report = run.Run();
    const auto end = std::chrono::steady_clock::now();
    if (report.outcome != UpdateOutcome::Succeeded)
        return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main()
{
    std::printf("USB full-speed model: %.1f ms frames each way, %.1f ms per erase, %.2f ms per write chunk\n",
                FRAME_MS, ERASE_MS, WRITE_MS);
    std::printf("%10s %12s %14s %8s\n", "image", "wall ms", "lower bound ms", "ratio");
    for (const std::uint32_t imageBytes : {64u << 10, 256u << 10}) {
        const double wall = UpdateWallMs(imageBytes);
        if (wall < 0) {
            std::fprintf(stderr, "the update of %u bytes failed\n", imageBytes);
            return 1;
        }
        const double bound = LowerBoundMs(imageBytes);
        std::printf("%7u KiB %12.1f %14.1f %8.4f\n", imageBytes >> 10, wall, bound, wall / bound);
    }
    return 0;
}
