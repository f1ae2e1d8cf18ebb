// Wall time of whole updates against the emulated gamepad on the USB
// full-speed model, divided by the least time the protocol allows: every
// exchange's frames and device time, and the pauses the protocol asks for
// before the layout and body-region answers and before the end of the
// update. A ratio of 1 means the host adds nothing. Takes about five minutes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "RunFigures.h"
#include "SimulatedUpdateRun.h"
#include "UsbFullSpeedModel.h"

namespace {

// The protocol's own numbers, written here and not taken from update/: a
// pause the code makes longer than these shows as a worse ratio instead of
// moving the bound with it.
constexpr double LAYOUT_ANSWER_PAUSE_MS = 16; // before the flash-layout answer is read
constexpr double BODY_REGION_PAUSE_MS = 20;   // before each checksum of regions 2 and up
// The head's regions are asked for right after save-head, each answer read
// without a pause: the head was saved by the time save-head was answered.
constexpr double HEAD_REGION_PAUSE_MS = 0;
constexpr double END_PAUSE_MS = 2000; // before the end command
constexpr std::uint32_t CHUNK_BYTES = 46;
constexpr std::uint32_t REGION_BYTES = 4096; // also the emulated gamepad's erase block
constexpr std::uint32_t HEAD_REGION_COUNT = 2;

struct ImageRuns {
    std::uint32_t imageBytes;
    int runs;
};

// 1 MiB takes about a minute a run.
constexpr ImageRuns IMAGES[] = {{64u << 10, 5}, {256u << 10, 5}, {1u << 20, 3}};

double LowerBoundMs(std::uint32_t imageBytes)
{
    const double regions = (imageBytes + REGION_BYTES - 1) / REGION_BYTES;
    const double headRegions = std::min<double>(HEAD_REGION_COUNT, regions);
    const double chunks = (imageBytes + CHUNK_BYTES - 1) / CHUNK_BYTES;
    // An exchange with a pause p costs its request frame, then the longer of
    // the pause and the device's time plus the answer frame.
    const auto exchange = [](double pauseMs, double deviceMs) {
        return FRAME_MS + std::max(pauseMs, deviceMs + FRAME_MS);
    };
    return exchange(LAYOUT_ANSWER_PAUSE_MS, 0) + regions * exchange(0, ERASE_MS) + chunks * exchange(0, WRITE_MS) +
           (regions - headRegions) * exchange(BODY_REGION_PAUSE_MS, 0) + exchange(0, 0) /* save-head */ +
           headRegions * exchange(HEAD_REGION_PAUSE_MS, 0) + END_PAUSE_MS + exchange(0, 0);
}

// Milliseconds, or nothing when the update failed.
std::optional<double> UpdateWallMs(const SampleImageFile& sample)
{
    emulator::EmulatorSettings settings;
    settings.flashSize = 16u << 20;
    settings.frameMs = FRAME_MS;
    settings.eraseMs = ERASE_MS;
    settings.writeMs = WRITE_MS;
    SimulatedUpdateRun run(settings, sample.Path(), update::UpdateProtocol::DefaultSleep);
    const auto start = std::chrono::steady_clock::now();
    const update::UpdateReport report = run.Run();
    const auto end = std::chrono::steady_clock::now();
    if (report.outcome != update::UpdateOutcome::Succeeded)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main()
{
    std::printf("USB full-speed model: %.1f ms frames each way, %.1f ms per erase, %.2f ms per write chunk\n", FRAME_MS,
                ERASE_MS, WRITE_MS);
    std::printf("%10s %5s %15s %12s %8s %15s %8s\n", "image", "runs", "lower bound ms", "min wall ms", "ratio",
                "median wall ms", "ratio");
    for (const auto [imageBytes, runs] : IMAGES) {
        const SampleImageFile sample(imageBytes);
        std::vector<double> wallsMs;
        for (int run = 0; run < runs; ++run) {
            const auto wallMs = UpdateWallMs(sample);
            if (!wallMs) {
                std::fprintf(stderr, "the update of %u bytes failed\n", imageBytes);
                return 1;
            }
            wallsMs.push_back(*wallMs);
        }
        const double bound = LowerBoundMs(imageBytes);
        const RunFigures wall = FiguresOf(wallsMs);
        std::printf("%6u KiB %5d %15.1f %12.1f %8.4f %15.1f %8.4f\n", imageBytes >> 10, runs, bound, wall.min,
                    wall.min / bound, wall.median, wall.median / bound);
    }
    return 0;
}
