#pragma once
// What a successful update reports to its observer, in order, for a plan:
// for outputs tested without a gamepad behind them.

#include <functional>

#include "update/CommandFrame.h"
#include "update/FlashUpdate.h"
#include "update/UpdateReport.h"

// `afterEach` runs after every report but the last.
inline void ReportSuccessfulUpdate(
    UpdateObserver& observer, const UpdatePlan& plan, const std::function<void()>& afterEach = [] {})
{
    const auto report = [&](const std::function<void()>& call) {
        call();
        afterEach();
    };
    report([&] { observer.OnStep(UpdateStep::ModelCheck); });
    report([&] { observer.OnStep(UpdateStep::Layout); });
    report([&] { observer.OnPlanned(plan); });
    report([&] { observer.OnStep(UpdateStep::Erase); });
    for (std::uint32_t block = 1; block <= plan.eraseBlocks; ++block)
        report([&] { observer.OnErased(block, plan.eraseBlocks); });
    report([&] { observer.OnStep(UpdateStep::Write); });
    const std::uint32_t length = plan.writeChunks * MAX_PAYLOAD;
    for (std::uint32_t chunk = 0; chunk <= plan.writeChunks; ++chunk)
        report([&] { observer.OnProgress(chunk * 100 / plan.writeChunks, chunk * MAX_PAYLOAD, length); });
    report([&] { observer.OnStep(UpdateStep::VerifyBody); });
    for (std::uint32_t region = 0; region < plan.bodyRegions; ++region)
        report([&] { observer.OnVerified((HEAD_REGIONS + region) * REGION_SIZE, region + 1, plan.bodyRegions); });
    report([&] { observer.OnStep(UpdateStep::SaveHead); });
    report([&] { observer.OnStep(UpdateStep::VerifyHead); });
    for (std::uint32_t region = 0; region < plan.headRegions; ++region)
        report([&] { observer.OnVerified(region * REGION_SIZE, region + 1, plan.headRegions); });
    report([&] { observer.OnEnding(); });
    report([&] { observer.OnStep(UpdateStep::End); });
    UpdateReport succeeded;
    succeeded.step = UpdateStep::End;
    observer.OnFinished(succeeded);
}
