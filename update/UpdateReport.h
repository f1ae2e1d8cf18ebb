#pragma once
// What an update reports while it runs and how it ended. The dialog maps
// these onto its controls, the command line onto a terminal.

#include <cstdint>

namespace update {

enum class UpdateStep { ModelCheck, Layout, Erase, Write, VerifyBody, SaveHead, VerifyHead, End };

enum class UpdateOutcome {
    Succeeded,
    Refused, // the image cannot be used: nothing was erased
    Failed,  // the update stopped on the way; the gamepad holds what it got
};

enum class UpdateProblem {
    None,
    // Refusals
    WrongModel,      // the image is for another model; nothing was sent
    ImageUnreadable, // the image's size cannot be told; nothing was sent
    ImageTruncated,  // the file ends before the image does; nothing was sent
    ImageTooLarge,   // the image is larger than any flash this updater writes; nothing was sent
    ImageDoesNotFit, // the image does not reach past the part the gamepad keeps
    // Failures
    EmptyImage,       // the header announces no image bytes
    NoAnswer,         // the gamepad did not answer the step's command
    CommandNotTaken,  // the step's command could not be written to a gamepad still connected
    UnexpectedAnswer, // reports came, but none answered the step's command
    NonZeroReplyType, // reports echoed the step's command with a reply type other than 0, never as its answer
    GamepadLost,      // the channel to the gamepad failed: unplugged or gone
    BadLayout,        // the gamepad reported an erase block size of 0
    FileReadError,    // the image could not be read while updating
    VerifyMismatch,   // a region's checksum differs from the image's
    HeadNotErased,    // the head's flash was not erased, so the head was not saved
    StrayAnswers,     // checksum answers no request waited for came again when the regions were asked once more
    Interrupted,      // stopped on request between two exchanges; stays last (the messages table counts by it)
};

// One event of a run: what went wrong, in which step, at which flash offset
// (the block, chunk or region concerned).
struct UpdateEvent {
    UpdateProblem problem = UpdateProblem::None;
    UpdateStep step = UpdateStep::ModelCheck;
    std::uint32_t flashOffset = 0;
    std::uint16_t replyType = 0; // NonZeroReplyType: the first such reply type seen
    friend bool operator==(const UpdateEvent&, const UpdateEvent&) = default;
};

struct UpdateReport {
    UpdateOutcome outcome = UpdateOutcome::Succeeded;
    UpdateProblem problem = UpdateProblem::None;
    UpdateStep step = UpdateStep::ModelCheck; // where it ended
    std::uint32_t flashOffset = 0;            // the block, chunk or region concerned
    std::uint16_t replyType = 0;              // NonZeroReplyType: the first such reply type seen
    std::uint16_t expectedCrc = 0;            // VerifyMismatch: the image's checksum
    std::uint16_t reportedCrc = 0;            //   and the gamepad's
    // The first thing that went wrong, when the run went on after it (an
    // erase not acknowledged, a save-head not answered) and ended later;
    // its problem is None otherwise.
    UpdateEvent firstFault;
};

// The exchanges an update has ahead once the gamepad's flash layout is
// known: what a measure of the whole update's progress weighs its steps by.
struct UpdatePlan {
    std::uint32_t eraseBlocks = 0;
    std::uint32_t writeChunks = 0;
    std::uint32_t bodyRegions = 0; // verified after writing
    std::uint32_t headRegions = 0; // verified after the head is saved
    std::uint32_t blockBytes = 0;  // of each erase block, from flash offset 0
    std::uint32_t flashStart = 0;  // where the written bytes start in flash
    std::uint32_t writeBytes = 0;  // how many are written
    friend bool operator==(const UpdatePlan&, const UpdatePlan&) = default;
};

// Receives an update's reports, on the thread that runs the update.
class UpdateObserver {
public:
    virtual ~UpdateObserver() = default;
    virtual void OnStep(UpdateStep /*step*/) {}
    // The flash layout is known; erasing comes next.
    virtual void OnPlanned(const UpdatePlan& /*plan*/) {}
    virtual void OnErased(std::uint32_t /*blocksDone*/, std::uint32_t /*blockCount*/) {}
    // position: 0 to 100, the share of the image written and acknowledged.
    virtual void OnProgress(std::uint32_t /*position*/, std::uint32_t /*bytesWritten*/, std::uint32_t /*writeLength*/)
    {
    }
    // regionsDone of the step's regionCount match the image.
    virtual void OnVerified(std::uint32_t /*regionOffset*/, std::uint32_t /*regionsDone*/,
                            std::uint32_t /*regionCount*/)
    {
    }
    // Everything is written and verified; the gamepad is told to end the
    // update after a pause.
    virtual void OnEnding() {}
    virtual void OnFinished(const UpdateReport& /*report*/) {}
};

} // namespace update
