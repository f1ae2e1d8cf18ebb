/*
 * Plays the reports of a faultless update from the plan's counts alone, so the number of erase,
 * write and verify reports follows from the plan passed in.
 */
#pragma once
// What a successful update reports to its observer, in order, for a plan:
// for outputs tested without a gamepad behind them.

#include <functional>

#include "update/CommandFrame.h"
#include "update/FlashUpdate.h"
#include "update/UpdateReport.h"

// `afterEach` runs after every report but the last.
inline void ReportSuccessfulUpdate(
    update::UpdateObserver& observer, const update::UpdatePlan& plan, const std::function<void()>& afterEach = [] {})
{
    const auto report = [&](const std::function<void()>& call) {
        call();
        afterEach();
    };
    report([&] { observer.OnStep(update::UpdateStep::ModelCheck); });
    report([&] { observer.OnStep(update::UpdateStep::Layout); });
    report([&] { observer.OnPlanned(plan); });
    report([&] { observer.OnStep(update::UpdateStep::Erase); });
    // Counts from 1 because the observer is told how many blocks are done; a plan with no blocks
    // gives no report here.
    for (std::uint32_t block = 1; block <= plan.eraseBlocks; ++block)
        report([&] { observer.OnErased(block, plan.eraseBlocks); });
    report([&] { observer.OnStep(update::UpdateStep::Write); });
    const std::uint32_t length = plan.writeChunks * update::MAX_PAYLOAD;
    // Runs once more than there are chunks, to report both the start and the end: 3 chunks give 0,
    // 33, 66 and 100 percent. writeChunks must be at least 1, since it is the divisor.
    for (std::uint32_t chunk = 0; chunk <= plan.writeChunks; ++chunk)
        report([&] { observer.OnProgress(chunk * 100 / plan.writeChunks, chunk * update::MAX_PAYLOAD, length); });
    report([&] { observer.OnStep(update::UpdateStep::VerifyBody); });
    for (std::uint32_t region = 0; region < plan.bodyRegions; ++region)
        report([&] {
            // The body lies behind the head, so its first region is at HEAD_REGIONS * REGION_SIZE,
            // while the done count still starts at 1.
            observer.OnVerified((update::HEAD_REGIONS + region) * update::REGION_SIZE, region + 1, plan.bodyRegions);
        });
    report([&] { observer.OnStep(update::UpdateStep::SaveHead); });
    report([&] { observer.OnStep(update::UpdateStep::VerifyHead); });
    for (std::uint32_t region = 0; region < plan.headRegions; ++region)
        report([&] { observer.OnVerified(region * update::REGION_SIZE, region + 1, plan.headRegions); });
    report([&] { observer.OnEnding(); });
    report([&] { observer.OnStep(update::UpdateStep::End); });
    update::UpdateReport succeeded;
    succeeded.step = update::UpdateStep::End;
    observer.OnFinished(succeeded);
}
