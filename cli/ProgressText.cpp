/*
 * Builds the words shown around the bar from an UpdateProgress alone, keeping no state between
 * calls. BarLabel turns the step into a word, and BarDetail joins the step's count or rate with
 * the time left. The helpers return an empty string when they have nothing to tell, and the
 * joining depends on that. Success is tested before the step in both functions, so a finished
 * update no longer shows its last step.
 */
#include "cli/ProgressText.h"

#include <cstdio>

namespace cli {

namespace {

std::string Count(const UpdateProgress& progress, const char* unit)
{
    return std::to_string(progress.StepDone()) + "/" + std::to_string(progress.StepCount()) + " " + unit;
}

// Over the write alone: the other steps wait on the gamepad, not on bytes.
std::string WriteRate(const UpdateProgress& progress)
{
    const double seconds = std::chrono::duration<double>(progress.SinceStepStarted()).count();
    // Leaves out a rate of 0.0 before the first bytes, and a division by zero when no time has
    // passed.
    if (progress.StepDone() == 0 || seconds <= 0)
        return {};
    char text[32];
    // 262144 bytes in 2 seconds give 262144 / 2 / 1024, shown as "128.0 KiB/s".
    std::snprintf(text, sizeof text, "%.1f KiB/s", progress.StepDone() / seconds / 1024);
    return text;
}

// What the step has done so far.
std::string StepText(const UpdateProgress& progress)
{
    // Without a total there is nothing to count towards, and the write rate is held back as well.
    if (progress.StepCount() == 0)
        return {};
    switch (progress.Step()) {
    case update::UpdateStep::Erase:
        return Count(progress, "blocks");
    case update::UpdateStep::Write:
        return WriteRate(progress);
    case update::UpdateStep::VerifyBody:
    case update::UpdateStep::VerifyHead:
        return Count(progress, "regions");
    default:
        return {};
    }
}

std::string TimeLeftText(const UpdateProgress& progress)
{
    const auto left = progress.TimeLeft(progress.SincePlanned());
    if (!left)
        return {};
    const auto seconds = static_cast<unsigned long long>(left->count());
    char text[48];
    // Minutes are not folded into hours: 75 seconds read "1:15 left" and 3700 read "61:40 left".
    std::snprintf(text, sizeof text, "%llu:%02llu left", seconds / 60, seconds % 60);
    return text;
}

} // namespace

std::string_view BarLabel(const UpdateProgress& progress)
{
    if (progress.Succeeded())
        return "Done";
    switch (progress.Step()) {
    case update::UpdateStep::Erase:
        return "Erasing";
    case update::UpdateStep::Write:
        return "Writing";
    case update::UpdateStep::VerifyBody:
    case update::UpdateStep::VerifyHead:
        return "Verifying";
    case update::UpdateStep::SaveHead:
        return "Saving";
    case update::UpdateStep::End:
        return "Ending";
    default:
        return "Starting";
    }
}

std::string BarDetail(const UpdateProgress& progress)
{
    if (progress.Succeeded())
        return {};
    const std::string step = StepText(progress);
    const std::string left = TimeLeftText(progress);
    // With one part empty the sum is simply the other, without the separating spaces; with both
    // empty it is empty.
    if (step.empty() || left.empty())
        return step + left;
    return step + "  " + left;
}

} // namespace cli
