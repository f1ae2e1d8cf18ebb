// Peak resident memory of `korvan-flash update --simulate` for a small and a
// large image. The emulated gamepad keeps the flash it was given in memory,
// so its share is measured apart and taken off: what remains is the host's,
// which streams the image and should not grow with it.

#include <cstdio>
#include <string>

#include "ChildProcess.h"
#include "SimulatedUpdateRun.h"

namespace {

constexpr const char* SETTINGS = "--simulate=flash=16M";

// Peak resident set of one korvan-flash run in KiB, or -1.
long PeakKiB(const std::string& korvanFlash, const std::string& image)
{
    const auto run = RunChildProcess(korvanFlash, {"update", image, SETTINGS, "--quiet"});
    if (!run || run->exitStatus != 0)
        return -1;
    return run->peakResidentKiB;
}

long EmulatedFlashKiB(const std::filesystem::path& image)
{
    emulator::EmulatorSettings settings;
    settings.flashSize = 16u << 20;
    SimulatedUpdateRun run(settings, image, [](std::chrono::milliseconds) {});
    run.Run();
    return static_cast<long>(run.Gamepad().StoredBytes() / 1024);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-korvan-flash\n", argv[0]);
        return 2;
    }
    std::printf("%10s %14s %20s %12s\n", "image", "peak RSS KiB", "emulated flash KiB", "host KiB");
    for (const std::uint32_t imageBytes : {64u << 10, 8u << 20}) {
        const SampleImageFile sample(imageBytes);
        const long peak = PeakKiB(argv[1], sample.Path().string());
        if (peak < 0) {
            std::fprintf(stderr, "korvan-flash failed on the %u-byte image\n", imageBytes);
            return 1;
        }
        const long emulated = EmulatedFlashKiB(sample.Path());
        std::printf("%7u KiB %14ld %20ld %12ld\n", imageBytes >> 10, peak, emulated, peak - emulated);
    }
    return 0;
}
