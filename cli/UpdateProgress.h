#pragma once
// How far an update has got as a whole. Each step weighs the time it is
// expected to take, so that one share runs from the first erase to the
// gamepad's restart and the time left holds through verifying and the
// pause before the end.

#include <chrono>
#include <cstdint>
#include <optional>

#include "update/UpdateReport.h"

namespace cli {

class UpdateProgress final : public update::UpdateObserver {
public:
    using Clock = std::chrono::steady_clock;

    void OnPlanned(const update::UpdatePlan& plan) override;
    void OnStep(update::UpdateStep step) override;
    void OnErased(std::uint32_t blocksDone, std::uint32_t blockCount) override;
    void OnProgress(std::uint32_t position, std::uint32_t bytesWritten, std::uint32_t writeLength) override;
    void OnVerified(std::uint32_t regionOffset, std::uint32_t regionsDone, std::uint32_t regionCount) override;
    void OnFinished(const update::UpdateReport& report) override;

    // The plan is known: from erasing on, there is a share to show.
    bool Planned() const { return m_planned; }
    bool Succeeded() const { return m_succeeded; }
    update::UpdateStep Step() const { return m_step; }
    // What the step under way has done of its blocks, bytes or regions.
    std::uint32_t StepDone() const { return m_stepDone; }
    std::uint32_t StepCount() const { return m_stepCount; }
    // 0 to 100, of the step under way.
    std::uint32_t StepPercent() const;
    // 0 to 100, of the whole update; 100 only once it has succeeded.
    std::uint32_t Percent() const;

    // The time left when `elapsed` has passed since the plan; none before
    // anything is done.
    std::optional<std::chrono::seconds> TimeLeft(Clock::duration elapsed) const;
    Clock::duration SincePlanned() const { return Clock::now() - m_planTime; }
    Clock::duration SinceStepStarted() const { return Clock::now() - m_stepTime; }

private:
    // Expected microseconds, by the model in UpdateProgress.cpp.
    std::uint64_t CostOf(update::UpdateStep step) const;
    std::uint64_t DoneCost() const;
    std::uint64_t TotalCost() const;

    update::UpdatePlan m_plan;
    bool m_planned = false;
    bool m_succeeded = false;
    update::UpdateStep m_step = update::UpdateStep::ModelCheck;
    std::uint32_t m_stepDone = 0;
    std::uint32_t m_stepCount = 0;
    Clock::time_point m_planTime{};
    Clock::time_point m_stepTime{};
};

} // namespace cli
