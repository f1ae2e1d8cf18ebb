#include "cli/UpdateMessages.h"

#include <array>
#include <cstddef>
#include <cstdio>

#include "cli/HexText.h"
#include "update/CommandFrame.h"
#include "update/FirmwareHeader.h"

namespace cli {

namespace {

constexpr std::string_view RETRY = " Reconnect the gamepad in update mode and run the update again.";

std::string BlockText(std::uint32_t flashOffset)
{
    return "the block at flash offset " + HexText(flashOffset, 6);
}

std::string ChunkText(std::uint32_t flashOffset)
{
    return "the chunk at flash offset " + HexText(flashOffset, 6) + " (chunk " +
           std::to_string(flashOffset / MAX_PAYLOAD + 1) + ")";
}

std::string RegionText(std::uint32_t flashOffset)
{
    return "the region at flash offset " + HexText(flashOffset, 6);
}

std::string During(UpdateStep step, std::uint32_t flashOffset)
{
    switch (step) {
    case UpdateStep::Erase:
        return "while erasing " + BlockText(flashOffset);
    case UpdateStep::Write:
        return "while writing " + ChunkText(flashOffset);
    case UpdateStep::VerifyBody:
    case UpdateStep::VerifyHead:
        return "while verifying " + RegionText(flashOffset);
    default:
        return std::string("while ") + std::string(NameOf(step));
    }
}

// The command a step sends, as the object of "answered ... to".
std::string RequestOf(UpdateStep step, std::uint32_t flashOffset)
{
    switch (step) {
    case UpdateStep::ModelCheck:
        return "the request for its model code";
    case UpdateStep::Layout:
        return "the request for the flash layout";
    case UpdateStep::Erase:
        return "the erase of " + BlockText(flashOffset);
    case UpdateStep::Write:
        return "the write of " + ChunkText(flashOffset);
    case UpdateStep::VerifyBody:
    case UpdateStep::VerifyHead:
        return "the checksum request for " + RegionText(flashOffset);
    case UpdateStep::SaveHead:
        return "the command to save the head";
    case UpdateStep::End:
        return "the command to end the update";
    }
    return "a command";
}

// Erasing and writing read on past other reports; every other step reads once.
bool ReadsSeveralTimes(UpdateStep step)
{
    return step == UpdateStep::Erase || step == UpdateStep::Write;
}

// What went wrong in one exchange, as a clause starting in lower case.
std::string FaultClause(const UpdateEvent& event)
{
    const std::string during = During(event.step, event.flashOffset);
    switch (event.problem) {
    case UpdateProblem::NoAnswer:
        if (event.step == UpdateStep::Erase)
            return "the gamepad did not acknowledge erasing the block at flash offset " + HexText(event.flashOffset, 6);
        return "the gamepad stopped answering " + during;
    case UpdateProblem::UnexpectedAnswer:
        return "the gamepad answered with an unexpected report " + during;
    case UpdateProblem::NonZeroReplyType:
        return "the gamepad answered " +
               std::string(ReadsSeveralTimes(event.step) ? "only with reports" : "with a report") + " of reply type " +
               std::to_string(event.replyType) + " to " + RequestOf(event.step, event.flashOffset);
    case UpdateProblem::GamepadLost:
        return "the connection to the gamepad was lost " + during + " (was it unplugged?)";
    default:
        return "the update failed " + during;
    }
}

std::string Sentence(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The first fault of a run that went on after it, leading into the end.
std::string FirstFaultLead(const UpdateReport& report, std::string_view link)
{
    if (report.firstFault.problem == UpdateProblem::None)
        return {};
    return FaultClause(report.firstFault) + std::string(link);
}

std::string ExchangeFailureMessage(const UpdateReport& report)
{
    const UpdateEvent end{report.problem, report.step, report.flashOffset, report.replyType};
    if (report.firstFault.problem == UpdateProblem::None)
        return Sentence(FaultClause(end)) + "." + std::string(RETRY);
    return Sentence(FirstFaultLead(report, "; the update went on and stopped ")) +
           During(report.step, report.flashOffset) + ": " + FaultClause(end) + "." + std::string(RETRY);
}

// Each problem once: its identifier for machine-readable output (never
// reworded), the exit status it ends with, and the one line a user reads.
struct ProblemRow {
    UpdateProblem problem;
    std::string_view id;
    ExitStatus status;
    std::string (*message)(const UpdateReport& report);
};

std::string Interruption(const UpdateReport& report)
{
    if (report.step == UpdateStep::Layout)
        return "Interrupted before anything was erased: the gamepad's firmware is unchanged.";
    return "Interrupted " + During(report.step, report.flashOffset) +
           ": the gamepad stays in update mode and has no complete firmware until an update finishes. "
           "Run the update again.";
}

std::string Mismatch(const UpdateReport& report)
{
    return Sentence(FirstFaultLead(report, "; then verification failed: ") +
                    (report.firstFault.problem == UpdateProblem::None ? "Verification failed: " : "") +
                    "the region at flash offset " + HexText(report.flashOffset, 6) + " reads back with checksum " +
                    HexText(report.reportedCrc, 4) + ", the image has " + HexText(report.expectedCrc, 4) + ".") +
           std::string(RETRY);
}

constexpr std::array PROBLEMS{
    ProblemRow{UpdateProblem::None, "none", ExitStatus::Success,
               [](const UpdateReport&) {
                   return std::string("Updated successfully. The gamepad restarts with its new firmware.");
               }},
    ProblemRow{UpdateProblem::WrongModel, "wrong-model", ExitStatus::FileRefused,
               [](const UpdateReport&) {
                   return std::string("The image is for another model; nothing was sent to the gamepad.");
               }},
    ProblemRow{UpdateProblem::ImageUnreadable, "image-unreadable", ExitStatus::FileUnreadable,
               [](const UpdateReport&) {
                   return std::string("The image cannot be read; nothing was sent to the gamepad.");
               }},
    ProblemRow{UpdateProblem::ImageTruncated, "image-truncated", ExitStatus::FileUnreadable,
               [](const UpdateReport&) {
                   return std::string("The image file ends before its firmware does; nothing was sent to the gamepad.");
               }},
    ProblemRow{UpdateProblem::ImageTooLarge, "image-too-large", ExitStatus::FileRefused,
               [](const UpdateReport&) {
                   return "The image holds more firmware than the " + std::to_string(MAX_FIRMWARE_BYTES >> 20) +
                          " MiB this updater writes to any gamepad; nothing was sent to the gamepad. "
                          "Choose the image made for this gamepad.";
               }},
    ProblemRow{UpdateProblem::ImageDoesNotFit, "image-does-not-fit", ExitStatus::FileRefused,
               [](const UpdateReport&) {
                   return std::string(
                       "The image does not reach past the part of the flash the gamepad keeps; nothing was erased. "
                       "Choose the image made for this gamepad.");
               }},
    ProblemRow{UpdateProblem::EmptyImage, "empty-image", ExitStatus::FileRefused,
               [](const UpdateReport&) { return std::string("The image holds no firmware; nothing was erased."); }},
    ProblemRow{UpdateProblem::NoAnswer, "no-answer", ExitStatus::DeviceFailed, ExchangeFailureMessage},
    ProblemRow{UpdateProblem::UnexpectedAnswer, "unexpected-answer", ExitStatus::DeviceFailed, ExchangeFailureMessage},
    ProblemRow{UpdateProblem::NonZeroReplyType, "nonzero-reply-type", ExitStatus::DeviceFailed, ExchangeFailureMessage},
    ProblemRow{UpdateProblem::GamepadLost, "gamepad-lost", ExitStatus::DeviceFailed, ExchangeFailureMessage},
    ProblemRow{UpdateProblem::BadLayout, "bad-layout", ExitStatus::DeviceFailed,
               [](const UpdateReport&) {
                   return "The gamepad reported an erase block size of 0; nothing was erased." + std::string(RETRY);
               }},
    ProblemRow{UpdateProblem::FileReadError, "file-read-error", ExitStatus::DeviceFailed,
               [](const UpdateReport& report) {
                   return "The image could not be read " + During(report.step, report.flashOffset) +
                          "; was the file changed or its disk removed? Run the update again.";
               }},
    ProblemRow{UpdateProblem::VerifyMismatch, "verify-mismatch", ExitStatus::DeviceFailed, Mismatch},
    ProblemRow{UpdateProblem::HeadNotErased, "head-not-erased", ExitStatus::DeviceFailed,
               [](const UpdateReport& report) {
                   return Sentence(FirstFaultLead(report,
                                                  ", so the head was not saved over flash that may not be erased.")) +
                          std::string(RETRY);
               }},
    ProblemRow{UpdateProblem::Interrupted, "interrupted", ExitStatus::Interrupted, Interruption},
};

// The rows follow the problems' order, one each: a problem's row is found by
// its value, and a new problem without a row does not build.
constexpr bool EveryProblemHasItsRow()
{
    for (std::size_t i = 0; i < PROBLEMS.size(); ++i)
        if (static_cast<std::size_t>(PROBLEMS[i].problem) != i)
            return false;
    return static_cast<std::size_t>(UpdateProblem::Interrupted) + 1 == PROBLEMS.size();
}
static_assert(EveryProblemHasItsRow());

// A value outside the enumeration (from a cast) reads as an unknown failure.
constexpr ProblemRow UNKNOWN_PROBLEM{UpdateProblem::None, "unknown", ExitStatus::DeviceFailed, [](const UpdateReport&) {
                                         return std::string("The update ended in an unknown way.");
                                     }};

const ProblemRow& RowOf(UpdateProblem problem)
{
    const auto index = static_cast<std::size_t>(problem);
    return index < PROBLEMS.size() ? PROBLEMS[index] : UNKNOWN_PROBLEM;
}

} // namespace

std::string_view NameOf(UpdateStep step)
{
    switch (step) {
    case UpdateStep::ModelCheck:
        return "checking the image";
    case UpdateStep::Layout:
        return "asking for the flash layout";
    case UpdateStep::Erase:
        return "erasing";
    case UpdateStep::Write:
        return "writing";
    case UpdateStep::VerifyBody:
        return "verifying";
    case UpdateStep::SaveHead:
        return "saving the head";
    case UpdateStep::VerifyHead:
        return "verifying the head";
    case UpdateStep::End:
        return "ending the update";
    }
    return "updating";
}

std::string StepLine(UpdateStep step)
{
    std::string line(NameOf(step));
    line[0] = static_cast<char>(line[0] - 'a' + 'A');
    return line + (step == UpdateStep::End ? " (the gamepad restarts in 2 s)..." : "...");
}

std::string_view IdOf(UpdateStep step)
{
    switch (step) {
    case UpdateStep::ModelCheck:
        return "model-check";
    case UpdateStep::Layout:
        return "layout";
    case UpdateStep::Erase:
        return "erase";
    case UpdateStep::Write:
        return "write";
    case UpdateStep::VerifyBody:
        return "verify-body";
    case UpdateStep::SaveHead:
        return "save-head";
    case UpdateStep::VerifyHead:
        return "verify-head";
    case UpdateStep::End:
        return "end";
    }
    return "unknown";
}

std::string_view NameOf(UpdateProblem problem)
{
    return RowOf(problem).id;
}

std::string_view NameOf(UpdateOutcome outcome)
{
    switch (outcome) {
    case UpdateOutcome::Succeeded:
        return "succeeded";
    case UpdateOutcome::Refused:
        return "refused";
    case UpdateOutcome::Failed:
        return "failed";
    }
    return "unknown";
}

ExitStatus ExitStatusOf(const UpdateReport& report)
{
    return RowOf(report.problem).status;
}

std::string MessageOf(const UpdateReport& report)
{
    return RowOf(report.problem).message(report);
}

} // namespace cli
