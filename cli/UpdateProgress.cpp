#include "cli/UpdateProgress.h"

#include <algorithm>
#include <cmath>

#include "update/FlashUpdate.h"
#include "update/UpdateProtocol.h"

namespace cli {

namespace {

// The weights are each step's expected time on a USB full-speed link. An
// exchange costs its request's 1 ms frame, then the longer of the pause the
// protocol makes before reading the answer and the gamepad's own time plus
// the answer's 1 ms frame. The gamepad's times are its NOR flash's: about
// 20 ms to erase a 4 KiB block, 0.1 ms to program a chunk. The pause before
// the end command is a fixed 2 s: on a small image it is most of the update.
constexpr std::uint64_t FRAME_US = 1'000;
constexpr std::uint64_t ERASE_BLOCK_US = 20'000;
constexpr std::uint64_t WRITE_CHUNK_US = 100;
constexpr std::uint64_t END_PAUSE_US = std::chrono::microseconds(update::END_UPDATE_PAUSE).count();

constexpr std::uint64_t ExchangeUs(std::uint64_t pauseUs, std::uint64_t gamepadUs)
{
    return FRAME_US + std::max(pauseUs, gamepadUs + FRAME_US);
}

constexpr std::uint64_t PauseUs(std::uint32_t milliseconds)
{
    return std::uint64_t{milliseconds} * 1'000;
}

// The steps that follow the plan, in the order they run.
constexpr update::UpdateStep PLANNED_STEPS[] = {update::UpdateStep::Erase,      update::UpdateStep::Write,
                                                update::UpdateStep::VerifyBody, update::UpdateStep::SaveHead,
                                                update::UpdateStep::VerifyHead, update::UpdateStep::End};

} // namespace

void UpdateProgress::OnPlanned(const update::UpdatePlan& plan)
{
    m_plan = plan;
    m_planned = true;
    m_planTime = Clock::now();
}

void UpdateProgress::OnStep(update::UpdateStep step)
{
    m_step = step;
    m_stepDone = 0;
    m_stepCount = 0;
    m_stepTime = Clock::now();
}

void UpdateProgress::OnErased(std::uint32_t blocksDone, std::uint32_t blockCount)
{
    m_stepDone = blocksDone;
    m_stepCount = blockCount;
}

void UpdateProgress::OnProgress(std::uint32_t, std::uint32_t bytesWritten, std::uint32_t writeLength)
{
    m_stepDone = bytesWritten;
    m_stepCount = writeLength;
}

void UpdateProgress::OnVerified(std::uint32_t, std::uint32_t regionsDone, std::uint32_t regionCount)
{
    m_stepDone = regionsDone;
    m_stepCount = regionCount;
}

void UpdateProgress::OnFinished(const update::UpdateReport& report)
{
    m_succeeded = report.outcome == update::UpdateOutcome::Succeeded;
}

std::uint32_t UpdateProgress::StepPercent() const
{
    return m_stepCount == 0 ? 0 : static_cast<std::uint32_t>(std::uint64_t{m_stepDone} * 100 / m_stepCount);
}

std::uint32_t UpdateProgress::Percent() const
{
    if (m_succeeded)
        return 100;
    if (!m_planned)
        return 0;
    // The end's share is never done before the update has succeeded, so
    // this stays below 100 until then.
    return static_cast<std::uint32_t>(DoneCost() * 100 / TotalCost());
}

std::optional<std::chrono::seconds> UpdateProgress::TimeLeft(Clock::duration elapsed) const
{
    if (m_succeeded)
        return std::chrono::seconds(0);
    const std::uint64_t done = DoneCost();
    if (done == 0)
        return std::nullopt;
    // The link and the gamepad are what differ from the model: the time the
    // exchanges done so far took scales the exchanges ahead. The end pause
    // lies ahead until the update has ended, and takes what it takes.
    const std::uint64_t exchangesAhead = TotalCost() - done - END_PAUSE_US;
    const double seconds = std::chrono::duration<double>(elapsed).count() * static_cast<double>(exchangesAhead) /
                               static_cast<double>(done) +
                           static_cast<double>(END_PAUSE_US) / 1e6;
    return std::chrono::seconds(std::llround(seconds));
}

std::uint64_t UpdateProgress::CostOf(update::UpdateStep step) const
{
    switch (step) {
    case update::UpdateStep::Erase:
        return m_plan.eraseBlocks * ExchangeUs(0, ERASE_BLOCK_US);
    case update::UpdateStep::Write:
        return m_plan.writeChunks * ExchangeUs(0, WRITE_CHUNK_US);
    case update::UpdateStep::VerifyBody:
        return m_plan.bodyRegions * ExchangeUs(PauseUs(update::BODY_REGION_WAIT_MS), 0);
    case update::UpdateStep::SaveHead:
        return ExchangeUs(0, 0);
    case update::UpdateStep::VerifyHead:
        return m_plan.headRegions * ExchangeUs(PauseUs(update::HEAD_REGION_WAIT_MS), 0);
    case update::UpdateStep::End:
        return END_PAUSE_US + ExchangeUs(0, 0);
    case update::UpdateStep::ModelCheck:
    case update::UpdateStep::Layout:
        break; // done by the time the plan is known
    }
    return 0;
}

std::uint64_t UpdateProgress::DoneCost() const
{
    std::uint64_t done = 0;
    for (const update::UpdateStep step : PLANNED_STEPS) {
        if (step == m_step)
            return done + (m_stepCount == 0 ? 0 : CostOf(step) * m_stepDone / m_stepCount);
        done += CostOf(step);
    }
    return 0; // the plan has just come; erasing has not started
}

std::uint64_t UpdateProgress::TotalCost() const
{
    std::uint64_t total = 0;
    for (const update::UpdateStep step : PLANNED_STEPS)
        total += CostOf(step);
    return total;
}

} // namespace cli
