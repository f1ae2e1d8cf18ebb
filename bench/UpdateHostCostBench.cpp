// Host cost of a whole update against the emulated gamepad with zero device
// time: frames, channel, emulated transport, the update procedure, the image
// read from its file, and the emulated gamepad's own work, per chunk written.
// The protocol's pauses are skipped: only CPU time counts here.

#include <benchmark/benchmark.h>

#include "SimulatedUpdateRun.h"

namespace {

void BM_WholeUpdate(benchmark::State& state)
{
    const auto imageBytes = static_cast<std::uint32_t>(state.range(0));
    emulator::EmulatorSettings settings;
    settings.flashSize = 16u << 20;
    const SampleImageFile sample(imageBytes);
    for (auto _ : state) {
        state.PauseTiming();
        SimulatedUpdateRun run(settings, sample.Path(), [](std::chrono::milliseconds) {});
        state.ResumeTiming();

        const update::UpdateReport report = run.Run();
        if (report.outcome != update::UpdateOutcome::Succeeded) {
            state.SkipWithError("the update failed");
            return;
        }
    }
    const double chunks = (imageBytes + update::MAX_PAYLOAD - 1) / update::MAX_PAYLOAD;
    state.counters["chunks"] = chunks;
    state.counters["per_chunk"] =
        benchmark::Counter(chunks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_WholeUpdate)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
