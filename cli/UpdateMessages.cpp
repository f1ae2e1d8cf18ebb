/*
 * Turns the report of an update into an exit status, an identifier and one line of text. PROBLEMS
 * is the hub: RowOf finds a problem's row, and the public functions for problems read the id,
 * status or message from it. The message functions join small lower-case fragments that name a
 * place, a step or a fault, and Sentence raises the first letter once they are joined. Steps and
 * outcomes are named by plain switches. No state is kept, so the functions can be called in any
 * order.
 */
#include "cli/UpdateMessages.h"

#include <array>
#include <cstddef>
#include <cstdio>

#include "cli/HexText.h"
#include "update/CommandFrame.h"
#include "update/FirmwareHeader.h"

namespace cli {

namespace {

// Begins with a space because it is appended straight after a sentence's full stop.
constexpr std::string_view RETRY = " Reconnect the gamepad in update mode and run the update again.";

std::string BlockText(std::uint32_t flashOffset)
{
    return "the block at flash offset " + HexText(flashOffset, 6);
}

// Chunks are counted from 1 over the whole flash, not from the first one written: offset 0 is
// chunk 1 and offset MAX_PAYLOAD is chunk 2. An offset inside a chunk gives that chunk's number,
// as the division drops the remainder.
std::string ChunkText(std::uint32_t flashOffset)
{
    return "the chunk at flash offset " + HexText(flashOffset, 6) + " (chunk " +
           std::to_string(flashOffset / update::MAX_PAYLOAD + 1) + ")";
}

std::string RegionText(std::uint32_t flashOffset)
{
    return "the region at flash offset " + HexText(flashOffset, 6);
}

// The steps with a case of their own name the offset; the others ignore it and put "while" in
// front of NameOf's text, so Layout gives "while asking for the flash layout".
std::string During(update::UpdateStep step, std::uint32_t flashOffset)
{
    switch (step) {
    case update::UpdateStep::Erase:
        return "while erasing " + BlockText(flashOffset);
    case update::UpdateStep::Write:
        return "while writing " + ChunkText(flashOffset);
    case update::UpdateStep::VerifyBody:
    case update::UpdateStep::VerifyHead:
        return "while verifying " + RegionText(flashOffset);
    default:
        return std::string("while ") + std::string(NameOf(step));
    }
}

// The command a step sends, as the object of "answered ... to".
std::string RequestOf(update::UpdateStep step, std::uint32_t flashOffset)
{
    switch (step) {
    case update::UpdateStep::ModelCheck:
        return "the request for its model code";
    case update::UpdateStep::Layout:
        return "the request for the flash layout";
    case update::UpdateStep::Erase:
        return "the erase of " + BlockText(flashOffset);
    case update::UpdateStep::Write:
        return "the write of " + ChunkText(flashOffset);
    case update::UpdateStep::VerifyBody:
    case update::UpdateStep::VerifyHead:
        return "the checksum request for " + RegionText(flashOffset);
    case update::UpdateStep::SaveHead:
        return "the command to save the head";
    case update::UpdateStep::End:
        return "the command to end the update";
    }
    return "a command";
}

// Erasing and writing read on past other reports; every other step reads once.
bool ReadsSeveralTimes(update::UpdateStep step)
{
    return step == update::UpdateStep::Erase || step == update::UpdateStep::Write;
}

// What went wrong in one exchange, as a clause starting in lower case.
std::string FaultClause(const update::UpdateEvent& event)
{
    // No full stop is added to any clause here, since callers join it to others with a semicolon,
    // a comma or a colon.
    const std::string during = During(event.step, event.flashOffset);
    switch (event.problem) {
    case update::UpdateProblem::NoAnswer:
        if (event.step == update::UpdateStep::Erase)
            return "the gamepad did not acknowledge erasing the block at flash offset " + HexText(event.flashOffset, 6);
        return "the gamepad stopped answering " + during;
    case update::UpdateProblem::CommandNotTaken:
        return "the gamepad took no report " + during + ", though it is still connected";
    case update::UpdateProblem::UnexpectedAnswer:
        return "the gamepad answered with an unexpected report " + during;
    case update::UpdateProblem::NonZeroReplyType:
        // With reply type 3, a write reads "answered only with reports of reply type 3 to the
        // write of the chunk ...", while the layout step reads "answered with a report of reply
        // type 3 to the request for the flash layout".
        return "the gamepad answered " +
               std::string(ReadsSeveralTimes(event.step) ? "only with reports" : "with a report") + " of reply type " +
               std::to_string(event.replyType) + " to " + RequestOf(event.step, event.flashOffset);
    case update::UpdateProblem::GamepadLost:
        return "the connection to the gamepad was lost " + during + " (was it unplugged?)";
    default:
        return "the update failed " + during;
    }
}

// Raises only an ASCII lower-case first letter, so text that already starts with a capital passes
// through unchanged, and so does an empty one.
std::string Sentence(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The first fault of a run that went on after it, leading into the end.
std::string FirstFaultLead(const update::UpdateReport& report, std::string_view link)
{
    // None here means there was no earlier fault; the empty result lets Mismatch put the lead in
    // front of its text in both cases.
    if (report.firstFault.problem == update::UpdateProblem::None)
        return {};
    return FaultClause(report.firstFault) + std::string(link);
}

// Tells one fault when there was no earlier one, and two otherwise. An unanswered erase followed
// by a lost connection reads "The gamepad did not acknowledge erasing the block ...; the update
// went on and stopped while writing the chunk ...: the connection to the gamepad was lost while
// writing the chunk ... (was it unplugged?)." and then the retry advice.
std::string ExchangeFailureMessage(const update::UpdateReport& report)
{
    // The report's own problem is recast as an event so that FaultClause can word both faults; the
    // values follow the order of UpdateEvent's fields.
    const update::UpdateEvent end{report.problem, report.step, report.flashOffset, report.replyType};
    if (report.firstFault.problem == update::UpdateProblem::None)
        return Sentence(FaultClause(end)) + "." + std::string(RETRY);
    return Sentence(FirstFaultLead(report, "; the update went on and stopped ")) +
           During(report.step, report.flashOffset) + ": " + FaultClause(end) + "." + std::string(RETRY);
}

// Each problem once: its identifier for machine-readable output (never
// reworded), the exit status it ends with, and the one line a user reads.
struct ProblemRow {
    update::UpdateProblem problem;
    std::string_view id;
    ExitStatus status;
    // A plain function pointer, so a row can hold a named function or a lambda without captures
    // and the table stays a compile-time constant.
    std::string (*message)(const update::UpdateReport& report);
};

std::string Interruption(const update::UpdateReport& report)
{
    if (report.step == update::UpdateStep::Layout)
        return "Interrupted before anything was erased: the gamepad's firmware is unchanged.";
    return "Interrupted " + During(report.step, report.flashOffset) +
           ": the gamepad stays in update mode and has no complete firmware until an update finishes. "
           "Run the update again.";
}

std::string Mismatch(const update::UpdateReport& report)
{
    // After an earlier fault, its clause leads and "then verification failed" follows; without one
    // the lead is empty and the fixed "Verification failed: " takes its place. Sentence runs on
    // the joined text, so it suits both.
    return Sentence(FirstFaultLead(report, "; then verification failed: ") +
                    (report.firstFault.problem == update::UpdateProblem::None ? "Verification failed: " : "") +
                    "the region at flash offset " + HexText(report.flashOffset, 6) + " reads back with checksum " +
                    HexText(report.reportedCrc, 4) + ", the image has " + HexText(report.expectedCrc, 4) + ".") +
           std::string(RETRY);
}

constexpr std::array PROBLEMS{
    ProblemRow{update::UpdateProblem::None, "none", ExitStatus::Success,
               [](const update::UpdateReport&) {
                   return std::string("Updated successfully. The gamepad restarts with its new firmware.");
               }},
    ProblemRow{update::UpdateProblem::WrongModel, "wrong-model", ExitStatus::FileRefused,
               [](const update::UpdateReport&) {
                   return std::string("The image is for another model; nothing was sent to the gamepad.");
               }},
    ProblemRow{update::UpdateProblem::ImageUnreadable, "image-unreadable", ExitStatus::FileUnreadable,
               [](const update::UpdateReport&) {
                   return std::string("The image cannot be read; nothing was sent to the gamepad.");
               }},
    ProblemRow{update::UpdateProblem::ImageTruncated, "image-truncated", ExitStatus::FileUnreadable,
               [](const update::UpdateReport&) {
                   return std::string("The image file ends before its firmware does; nothing was sent to the gamepad.");
               }},
    ProblemRow{update::UpdateProblem::ImageTooLarge, "image-too-large", ExitStatus::FileRefused,
               [](const update::UpdateReport&) {
                   // Shifting right by 20 divides by 1,048,576 and drops any remainder, giving
                   // whole MiB: 16,777,216 bytes would print as 16.
                   return "The image holds more firmware than the " + std::to_string(update::MAX_FIRMWARE_BYTES >> 20) +
                          " MiB this updater writes to any gamepad; nothing was sent to the gamepad. "
                          "Choose the image made for this gamepad.";
               }},
    ProblemRow{update::UpdateProblem::ImageDoesNotFit, "image-does-not-fit", ExitStatus::FileRefused,
               [](const update::UpdateReport&) {
                   return std::string(
                       "The image does not reach past the part of the flash the gamepad keeps; nothing was erased. "
                       "Choose the image made for this gamepad.");
               }},
    ProblemRow{update::UpdateProblem::EmptyImage, "empty-image", ExitStatus::FileRefused,
               [](const update::UpdateReport&) {
                   return std::string("The image holds no firmware; nothing was erased.");
               }},
    ProblemRow{update::UpdateProblem::NoAnswer, "no-answer", ExitStatus::DeviceFailed, ExchangeFailureMessage},
    ProblemRow{update::UpdateProblem::CommandNotTaken, "command-not-taken", ExitStatus::DeviceFailed,
               ExchangeFailureMessage},
    ProblemRow{update::UpdateProblem::UnexpectedAnswer, "unexpected-answer", ExitStatus::DeviceFailed,
               ExchangeFailureMessage},
    ProblemRow{update::UpdateProblem::NonZeroReplyType, "nonzero-reply-type", ExitStatus::DeviceFailed,
               ExchangeFailureMessage},
    ProblemRow{update::UpdateProblem::GamepadLost, "gamepad-lost", ExitStatus::DeviceFailed, ExchangeFailureMessage},
    ProblemRow{update::UpdateProblem::BadLayout, "bad-layout", ExitStatus::DeviceFailed,
               [](const update::UpdateReport&) {
                   return "The gamepad reported an erase block size of 0; nothing was erased." + std::string(RETRY);
               }},
    ProblemRow{update::UpdateProblem::FileReadError, "file-read-error", ExitStatus::DeviceFailed,
               [](const update::UpdateReport& report) {
                   return "The image could not be read " + During(report.step, report.flashOffset) +
                          "; was the file changed or its disk removed? Run the update again.";
               }},
    ProblemRow{update::UpdateProblem::VerifyMismatch, "verify-mismatch", ExitStatus::DeviceFailed, Mismatch},
    ProblemRow{update::UpdateProblem::HeadNotErased, "head-not-erased", ExitStatus::DeviceFailed,
               [](const update::UpdateReport& report) {
                   // Here the link itself ends the sentence: the earlier fault is the cause, and
                   // the head left unsaved is its consequence.
                   return Sentence(FirstFaultLead(report,
                                                  ", so the head was not saved over flash that may not be erased.")) +
                          std::string(RETRY);
               }},
    ProblemRow{update::UpdateProblem::StrayAnswers, "stray-answers", ExitStatus::DeviceFailed,
               [](const update::UpdateReport& report) {
                   return "The gamepad sent region checksums that no request was waiting for, both times the " +
                          std::string(report.step == update::UpdateStep::VerifyHead ? "head's" : "written") +
                          " regions were checked: its checksums cannot be told apart, so the update is not "
                          "confirmed." +
                          std::string(RETRY);
               }},
    ProblemRow{update::UpdateProblem::Interrupted, "interrupted", ExitStatus::Interrupted, Interruption},
};

// The rows follow the problems' order, one each: a problem's row is found by
// its value, and a new problem without a row does not build.
constexpr bool EveryProblemHasItsRow()
{
    // Compares each row's problem with its index, so two swapped rows make this false and stop the
    // build at the static_assert.
    for (std::size_t i = 0; i < PROBLEMS.size(); ++i)
        if (static_cast<std::size_t>(PROBLEMS[i].problem) != i)
            return false;
    // Takes Interrupted as the last enumerator: a problem added before it raises its value, and
    // the count no longer matches until a row is added. New problems therefore belong before
    // Interrupted.
    return static_cast<std::size_t>(update::UpdateProblem::Interrupted) + 1 == PROBLEMS.size();
}
static_assert(EveryProblemHasItsRow());

// A value outside the enumeration (from a cast) reads as an unknown failure.
constexpr ProblemRow UNKNOWN_PROBLEM{update::UpdateProblem::None, "unknown", ExitStatus::DeviceFailed,
                                     [](const update::UpdateReport&) {
                                         return std::string("The update ended in an unknown way.");
                                     }};

const ProblemRow& RowOf(update::UpdateProblem problem)
{
    // A negative value becomes a very large index here, so the single comparison below rejects it
    // along with values past the end. Both possible results are constants with static storage, so
    // the returned reference stays valid.
    const auto index = static_cast<std::size_t>(problem);
    return index < PROBLEMS.size() ? PROBLEMS[index] : UNKNOWN_PROBLEM;
}

} // namespace

// These texts serve StepLine, which capitalises the first letter, and During, which puts "while "
// in front, so each has to begin with a lower-case letter and read well after that word. The views
// point at string literals and stay valid after the call.
std::string_view NameOf(update::UpdateStep step)
{
    switch (step) {
    case update::UpdateStep::ModelCheck:
        return "checking the image";
    case update::UpdateStep::Layout:
        return "asking for the flash layout";
    case update::UpdateStep::Erase:
        return "erasing";
    case update::UpdateStep::Write:
        return "writing";
    case update::UpdateStep::VerifyBody:
        return "verifying";
    case update::UpdateStep::SaveHead:
        return "saving the head";
    case update::UpdateStep::VerifyHead:
        return "verifying the head";
    case update::UpdateStep::End:
        return "ending the update";
    }
    return "updating";
}

std::string StepLine(update::UpdateStep step)
{
    std::string line(NameOf(step));
    // Needs a non-empty text that begins with a to z, which NameOf gives even for an unknown step:
    // 'e' becomes 'E' in "Erasing...".
    line[0] = static_cast<char>(line[0] - 'a' + 'A');
    return line + (step == update::UpdateStep::End ? " (the gamepad restarts in 2 s)..." : "...");
}

std::string_view IdOf(update::UpdateStep step)
{
    switch (step) {
    case update::UpdateStep::ModelCheck:
        return "model-check";
    case update::UpdateStep::Layout:
        return "layout";
    case update::UpdateStep::Erase:
        return "erase";
    case update::UpdateStep::Write:
        return "write";
    case update::UpdateStep::VerifyBody:
        return "verify-body";
    case update::UpdateStep::SaveHead:
        return "save-head";
    case update::UpdateStep::VerifyHead:
        return "verify-head";
    case update::UpdateStep::End:
        return "end";
    }
    return "unknown";
}

std::string_view NameOf(update::UpdateProblem problem)
{
    return RowOf(problem).id;
}

std::string_view NameOf(update::UpdateOutcome outcome)
{
    switch (outcome) {
    case update::UpdateOutcome::Succeeded:
        return "succeeded";
    case update::UpdateOutcome::Refused:
        return "refused";
    case update::UpdateOutcome::Failed:
        return "failed";
    }
    // The switch has no default, so a compiler can warn when an outcome is added without a name;
    // this return covers values from a cast.
    return "unknown";
}

// Decided by the problem alone, not by the report's outcome: a report whose problem is None gives
// Success.
ExitStatus ExitStatusOf(const update::UpdateReport& report)
{
    return RowOf(report.problem).status;
}

std::string MessageOf(const update::UpdateReport& report)
{
    return RowOf(report.problem).message(report);
}

} // namespace cli
