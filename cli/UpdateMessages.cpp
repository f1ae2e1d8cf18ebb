#include "cli/UpdateMessages.h"

#include <cstdio>

#include "cli/HexText.h"
#include "update/CommandFrame.h"

namespace {

constexpr std::string_view RETRY = " Reconnect the gamepad in update mode and run the update again.";

std::string During(const UpdateReport& report)
{
    switch (report.step) {
    case UpdateStep::Write:
        return "while writing the chunk at flash offset " + HexText(report.flashOffset, 6) + " (chunk " +
               std::to_string(report.flashOffset / MAX_PAYLOAD + 1) + ")";
    case UpdateStep::VerifyBody:
    case UpdateStep::VerifyHead:
        return "while verifying the region at flash offset " + HexText(report.flashOffset, 6);
    default:
        return std::string("while ") + std::string(NameOf(report.step));
    }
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

std::string_view NameOf(UpdateProblem problem)
{
    switch (problem) {
    case UpdateProblem::None:
        return "none";
    case UpdateProblem::WrongModel:
        return "wrong-model";
    case UpdateProblem::ImageUnreadable:
        return "image-unreadable";
    case UpdateProblem::ImageTruncated:
        return "image-truncated";
    case UpdateProblem::ImageDoesNotFit:
        return "image-does-not-fit";
    case UpdateProblem::EmptyImage:
        return "empty-image";
    case UpdateProblem::NoAnswer:
        return "no-answer";
    case UpdateProblem::BadLayout:
        return "bad-layout";
    case UpdateProblem::FileReadError:
        return "file-read-error";
    case UpdateProblem::VerifyMismatch:
        return "verify-mismatch";
    }
    return "unknown";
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
    switch (report.problem) {
    case UpdateProblem::None:
        return ExitStatus::Updated;
    case UpdateProblem::WrongModel:
    case UpdateProblem::ImageDoesNotFit:
    case UpdateProblem::EmptyImage:
        return ExitStatus::FileRefused;
    case UpdateProblem::ImageUnreadable:
    case UpdateProblem::ImageTruncated:
        return ExitStatus::FileUnreadable;
    case UpdateProblem::NoAnswer:
    case UpdateProblem::BadLayout:
    case UpdateProblem::FileReadError:
    case UpdateProblem::VerifyMismatch:
        break;
    }
    return ExitStatus::DeviceFailed;
}

std::string MessageOf(const UpdateReport& report)
{
    switch (report.problem) {
    case UpdateProblem::None:
        return "Updated successfully. The gamepad restarts with its new firmware.";
    case UpdateProblem::WrongModel:
        return "The image is for another model; nothing was sent to the gamepad.";
    case UpdateProblem::ImageUnreadable:
        return "The image cannot be read; nothing was sent to the gamepad.";
    case UpdateProblem::ImageTruncated:
        return "The image file ends before its firmware does; nothing was sent to the gamepad.";
    case UpdateProblem::ImageDoesNotFit:
        return "The image does not reach past the part of the flash the gamepad keeps; nothing was erased. "
               "Choose the image made for this gamepad.";
    case UpdateProblem::EmptyImage:
        return "The image holds no firmware; nothing was erased.";
    case UpdateProblem::BadLayout:
        return "The gamepad reported an erase block size of 0; nothing was erased." + std::string(RETRY);
    case UpdateProblem::NoAnswer:
        return "The gamepad stopped answering " + During(report) + "." + std::string(RETRY);
    case UpdateProblem::FileReadError:
        return "The image could not be read " + During(report) +
               "; was the file changed or its disk removed? Run the update again.";
    case UpdateProblem::VerifyMismatch:
        return "Verification failed: the region at flash offset " + HexText(report.flashOffset, 6) +
               " reads back with checksum " + HexText(report.reportedCrc, 4) + ", the image has " +
               HexText(report.expectedCrc, 4) + "." + std::string(RETRY);
    }
    return "The update ended in an unknown way.";
}
