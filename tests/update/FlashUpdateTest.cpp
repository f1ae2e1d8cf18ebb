/*
 * Runs whole flash updates against an emulated gamepad and compares what the update reports with
 * what the gamepad received and now holds in flash. A settings string shapes the gamepad and
 * plants its faults; in it, a name and number such as write@7 pick the seventh frame of that
 * command. An update asks for the layout, erases, writes chunks of 46 bytes, checks the body
 * regions, saves the head, checks the head regions and ends. The head is regions 0 and 1, checked
 * last because it reaches the flash only with save-head. Most tests are tables whose cases each
 * get a fresh gamepad, since its flash and frame counts carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "FlashUpdateRun.h"
#include "update/Crc16.h"
#include "update/FlashUpdate.h"
#include "update/GamepadModel.h"
#include "update/SampleImage.h"

namespace update {
namespace {

TEST(FlashUpdate, WritesVerifiesAndEndsForEveryGeometry)
{
    struct Case {
        const char* name;
        const char* settings;
        std::uint32_t imageBytes;
        std::uint32_t trailingBytes;
        // The regions from 2 on, in the order they are checked; the test adds the head regions
        // itself.
        std::vector<std::uint32_t> bodyRegions;
    };
    const Case cases[] = {
        {"one block", "", 3000, 0, {}},
        {"two blocks", "", 8192, 0, {}},
        {"4600 bytes in 100 chunks", "", 4600, 0, {}},
        {"bytes behind the image", "", 4600, 45, {}},
        // Reports of a non-zero reply type are read past, never taken as an answer.
        {"an erase echoed with reply type 1 first", "refuse=erase@2", 3 * 4096, 0, {2}},
        {"a write echoed with reply type 1 first", "refuse=write@7", 3 * 4096, 0, {2}},
        {"ten regions", "", 10 * 4096, 0, {2, 3, 4, 5, 6, 7, 8, 9}},
        {"leading bytes kept", "start=0x1000", 0x9000, 0, {2, 3, 4, 5, 6, 7}},
        {"small erase blocks", "block=1024", 5 * 4096 + 100, 0, {2, 3, 4, 5}},
        {"large erase blocks", "block=64K", 3 * 4096 + 1, 0, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedGamepad pad(c.settings);
        const Outcome run = RunUpdate(pad, Image(c.imageBytes, c.trailingBytes));
        EXPECT_EQ(run.report.outcome, UpdateOutcome::Succeeded);
        ExpectFlashHoldsImage(*pad.gamepad, run.file);
        std::vector<std::uint32_t> expectedRegions = c.bodyRegions;
        // The leading bytes the gamepad keeps are not written, and regions are counted behind
        // them: 0x9000 bytes with start 0x1000 leave 0x8000, which is regions 0 to 7.
        const std::uint32_t written = c.imageBytes - pad.gamepad->Settings().startOffset;
        // An image may be too short for both head regions: 3000 bytes fill only part of region 0,
        // so region 1 must not be asked for.
        for (std::uint32_t head = 0; head < HEAD_REGIONS && head * REGION_SIZE < written; ++head)
            expectedRegions.push_back(head);
        EXPECT_EQ(RegionsQueried(*pad.gamepad), expectedRegions);
        const auto& settings = pad.gamepad->Settings();
        // The plan is told before the work, so comparing it with the frames counted afterwards
        // shows that neither a step nor a resend slipped in. Its last three values are the erase
        // block size, the start offset and the bytes written.
        const std::vector<UpdatePlan> plan{{pad.gamepad->FramesReceived(CMD_ERASE_BLOCK),
                                            pad.gamepad->FramesReceived(CMD_WRITE_DATA),
                                            static_cast<std::uint32_t>(c.bodyRegions.size()),
                                            static_cast<std::uint32_t>(expectedRegions.size() - c.bodyRegions.size()),
                                            settings.blockSize, settings.startOffset, written}};
        EXPECT_EQ(run.observer.plans, plan) << "the plan counts the exchanges each step makes";
        EXPECT_EQ(run.observer.positions.back(), 100u);
        EXPECT_EQ(run.observer.endings, 1);
        EXPECT_TRUE(pad.gamepad->HasLeft()) << "told to end the update";
        EXPECT_TRUE(run.imageClosed);
        ASSERT_EQ(run.observer.finished.size(), 1u);
    }
}

TEST(FlashUpdate, ProgressCountsAcknowledgedBytes)
{
    SimulatedGamepad pad("");
    // 4600 bytes make 100 chunks of 46, one percent each. The 46 bytes behind the image would make
    // a 101st chunk if they were counted.
    const Outcome run = RunUpdate(pad, Image(4600, 46));
    ASSERT_EQ(run.observer.positions.size(), 101u) << "0, then once per chunk";
    EXPECT_EQ(run.observer.positions[0], 0u);
    EXPECT_EQ(run.observer.positions[1], 1u);
    EXPECT_EQ(run.observer.positions[99], 99u);
    EXPECT_EQ(run.observer.positions[100], 100u);
    EXPECT_EQ(pad.gamepad->FramesReceived(CMD_WRITE_DATA), 100u);
}

TEST(FlashUpdate, VerifiedRegionsAreCountedWithinTheirStep)
{
    SimulatedGamepad pad("");
    const Outcome run = RunUpdate(pad, Image(4 * 4096));
    // Each entry is the region's flash offset, its number within the step and the step's total.
    // The number starts again at 1 for the head.
    const std::vector<VerifiedRegion> expected{
        {0x2000, 1, 2},
        {0x3000, 2, 2}, // the body
        {0x0000, 1, 2},
        {0x1000, 2, 2}, // the head, once saved
    };
    EXPECT_EQ(run.observer.verified, expected);
}

// Until the first erase the gamepad still holds its old firmware whole, so whatever can be found
// wrong with an image has to be found before that.
TEST(FlashUpdate, RefusesUnusableImagesBeforeErasingAnything)
{
    struct Case {
        const char* name;
        const char* settings;
        std::vector<std::uint8_t> file;
        UpdateOutcome outcome;
        UpdateProblem problem;
        // Some problems can only be seen once the gamepad has told its layout; the others must end
        // the update without a single layout request.
        bool layoutAsked;
    };
    auto truncated = Image(5000);
    // One byte short is enough: the header announces 5000 bytes and 4999 follow it.
    truncated.resize(truncated.size() - 1);
    // A header announcing a byte more than 16 MiB: refused for that alone.
    auto tooLarge = Image(0);
    // Bytes 8 to 11 hold the announced length, low byte first, here 0x01000001. The file is also
    // shorter than that, so the expected problem shows that the size limit is reported ahead of
    // the truncation.
    tooLarge[8] = 0x01, tooLarge[9] = 0x00, tooLarge[10] = 0x00, tooLarge[11] = 0x01;
    // The largest length a header can announce.
    auto largest = Image(0);
    std::fill_n(largest.begin() + 8, 4, std::uint8_t{0xFF});
    // With start=8K an image of 8192 bytes ends where the kept bytes end and leaves nothing to
    // write. The empty image is found only after the layout and counts as failed, not refused.
    const Case cases[] = {
        {"other model", "", Image(5000, 0, 0x1C42), UpdateOutcome::Refused, UpdateProblem::WrongModel, false},
        {"model in the high bits", "", Image(5000, 0, 0x10001C41), UpdateOutcome::Refused, UpdateProblem::WrongModel,
         false},
        {"file ends inside the image", "", truncated, UpdateOutcome::Refused, UpdateProblem::ImageTruncated, false},
        {"more than any flash", "", tooLarge, UpdateOutcome::Refused, UpdateProblem::ImageTooLarge, false},
        {"the largest length, on 1-byte blocks", "flash=16M,block=1", largest, UpdateOutcome::Refused,
         UpdateProblem::ImageTooLarge, false},
        {"empty image", "", Image(0), UpdateOutcome::Failed, UpdateProblem::EmptyImage, true},
        {"image within the kept bytes", "start=8K", Image(8192), UpdateOutcome::Refused, UpdateProblem::ImageDoesNotFit,
         true},
        {"layout unanswered", "drop=layout@1", Image(5000), UpdateOutcome::Failed, UpdateProblem::NoAnswer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedGamepad pad(c.settings);
        const Outcome run = RunUpdate(pad, c.file);
        EXPECT_EQ(run.report.outcome, c.outcome);
        EXPECT_EQ(run.report.problem, c.problem);
        EXPECT_EQ(pad.gamepad->FramesReceived(CMD_FLASH_LAYOUT), c.layoutAsked ? 1u : 0u);
        EXPECT_EQ(pad.gamepad->FramesReceived(CMD_ERASE_BLOCK), 0u);
        EXPECT_EQ(pad.gamepad->FramesReceived(CMD_WRITE_DATA), 0u);
        EXPECT_TRUE(run.imageClosed);
        EXPECT_EQ(run.observer.endings, 0);
    }
}

TEST(FlashUpdate, AZeroEraseBlockSizeEndsBeforeErasing)
{
    emulator::EmulatorSettings settings;
    // Erasing steps through the flash by this size, so with 0 it could never move past the first
    // offset.
    settings.blockSize = 0;
    SimulatedGamepad pad(settings);
    const Outcome run = RunUpdate(pad, Image(5000));
    EXPECT_EQ(run.report.outcome, UpdateOutcome::Failed);
    EXPECT_EQ(run.report.problem, UpdateProblem::BadLayout);
    EXPECT_EQ(pad.gamepad->FramesReceived(CMD_ERASE_BLOCK), 0u);
}

TEST(FlashUpdate, AClosedImageIsRefusedBeforeAnythingIsSent)
{
    SimulatedGamepad pad("");
    FirmwareFile neverOpened;
    RecordingObserver observer;
    FlashUpdate update(pad.protocol, observer);
    // The header is one the update would accept, so the unopened image is the only thing left to
    // refuse.
    zr_firmware_header header;
    header.pid = TARGET_GAMEPAD_TYPE;
    header.fileContent = 100;
    const UpdateReport report = update.Run(neverOpened, header);
    EXPECT_EQ(report.outcome, UpdateOutcome::Refused);
    EXPECT_EQ(report.problem, UpdateProblem::ImageUnreadable);
    EXPECT_TRUE(pad.gamepad->FrameLog().empty());
}

// An unanswered or refused erase does not end the update at once; it is kept as the first fault
// and writing goes on. A fault in a write or a region check ends it there. The report therefore
// tells where the update ended, and firstFault what went wrong earlier, if anything did.
TEST(FlashUpdate, FailuresEndWhereTheyHappen)
{
    struct Case {
        const char* name;
        const char* settings;
        std::uint32_t imageBytes;
        UpdateProblem problem;
        UpdateStep step;
        std::uint32_t flashOffset;
        std::vector<std::uint32_t> regionsQueried;
        // Left empty where nothing went wrong before the failure the report itself names.
        UpdateEvent firstFault{};
    };
    // Offsets follow from the frame number: write@7 is the chunk at 6 * 46 = 276, erase@3 the
    // block at 2 * 4096, and crc@2 asks for region 3 because checking starts at region 2. With 64K
    // of flash, chunk 1425 starts at 1424 * 46 = 65504 = 0xFFE0 and would end 14 bytes beyond the
    // flash.
    const Case cases[] = {
        {"body mismatch in region 3 of 10",
         "bitflip=0x3010",
         10 * 4096,
         UpdateProblem::VerifyMismatch,
         UpdateStep::VerifyBody,
         3 * 4096,
         {2, 3}},
        {"head mismatch",
         "bitflip=0x1001",
         10 * 4096,
         UpdateProblem::VerifyMismatch,
         UpdateStep::VerifyHead,
         4096,
         {2, 3, 4, 5, 6, 7, 8, 9, 0, 1}},
        {"write unanswered", "mute=write@5", 10 * 4096, UpdateProblem::NoAnswer, UpdateStep::Write, 4 * 46, {}},
        {"a gamepad that stops taking reports while writing",
         "stall=write@7",
         10 * 4096,
         UpdateProblem::CommandNotTaken,
         UpdateStep::Write,
         6 * 46,
         {}},
        {"a gamepad that takes no report from the first erase on: still there, so not told as unplugged",
         "stall=erase@1",
         10 * 4096,
         UpdateProblem::CommandNotTaken,
         UpdateStep::Write,
         0,
         {},
         {UpdateProblem::CommandNotTaken, UpdateStep::Erase, 0}},
        {"gamepad unplugged while writing",
         "unplug=write@7",
         10 * 4096,
         UpdateProblem::GamepadLost,
         UpdateStep::Write,
         6 * 46,
         {}},
        {"a write answered only with a non-zero reply type",
         "refuse-only=write@7",
         10 * 4096,
         UpdateProblem::NonZeroReplyType,
         UpdateStep::Write,
         6 * 46,
         {}},
        {"a write answered with something else",
         "garbage=write@7",
         10 * 4096,
         UpdateProblem::UnexpectedAnswer,
         UpdateStep::Write,
         6 * 46,
         {}},
        {"region checksum unanswered",
         "drop=crc@2",
         10 * 4096,
         UpdateProblem::NoAnswer,
         UpdateStep::VerifyBody,
         3 * 4096,
         {2, 3}},
        {"an erase unanswered: writing goes on, the unerased block fails",
         "drop=erase@3",
         10 * 4096,
         UpdateProblem::VerifyMismatch,
         UpdateStep::VerifyBody,
         2 * 4096,
         {2},
         {UpdateProblem::NoAnswer, UpdateStep::Erase, 2 * 4096}},
        {"unplugged while erasing: the erase is what is reported",
         "unplug=erase@3",
         10 * 4096,
         UpdateProblem::GamepadLost,
         UpdateStep::Write,
         0,
         {},
         {UpdateProblem::GamepadLost, UpdateStep::Erase, 2 * 4096}},
        {"an erase answered only with a non-zero reply type: writing goes on, the unerased block fails",
         "refuse-only=erase@3",
         10 * 4096,
         UpdateProblem::VerifyMismatch,
         UpdateStep::VerifyBody,
         2 * 4096,
         {2},
         {UpdateProblem::NonZeroReplyType, UpdateStep::Erase, 2 * 4096, 1}},
        {"an image larger than the flash: its first block and chunk beyond it go unacknowledged",
         "flash=64K",
         128 * 1024,
         UpdateProblem::NoAnswer,
         UpdateStep::Write,
         0xFFE0, // the chunk that crosses the flash's end
         {},
         {UpdateProblem::NoAnswer, UpdateStep::Erase, 0x10000}},
        {"save-head lost: the head never reached the flash",
         "drop=save-head@1",
         10 * 4096,
         UpdateProblem::VerifyMismatch,
         UpdateStep::VerifyHead,
         0,
         {2, 3, 4, 5, 6, 7, 8, 9, 0},
         {UpdateProblem::NoAnswer, UpdateStep::SaveHead, 0}},
        {"a head block not erased: the head is not saved",
         "drop=erase@1",
         8192,
         UpdateProblem::HeadNotErased,
         UpdateStep::SaveHead,
         0,
         {},
         {UpdateProblem::NoAnswer, UpdateStep::Erase, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedGamepad pad(c.settings);
        const Outcome run = RunUpdate(pad, Image(c.imageBytes));
        EXPECT_EQ(run.report.outcome, UpdateOutcome::Failed);
        EXPECT_EQ(run.report.problem, c.problem);
        EXPECT_EQ(run.report.step, c.step);
        EXPECT_EQ(run.report.flashOffset, c.flashOffset);
        EXPECT_EQ(run.report.firstFault, c.firstFault);
        EXPECT_EQ(RegionsQueried(*pad.gamepad), c.regionsQueried);
        EXPECT_EQ(run.observer.endings, 0);
        // A gamepad told to end would leave the update with a firmware that was not confirmed.
        EXPECT_EQ(pad.gamepad->FramesReceived(CMD_END_UPDATE), 0u) << "never told to end";
        EXPECT_TRUE(run.imageClosed);
        // Save-head may only follow a confirmed body and an erased head; with either missing, the
        // request itself would be the mistake.
        if (c.step == UpdateStep::VerifyBody || c.problem == UpdateProblem::HeadNotErased) {
            EXPECT_EQ(pad.gamepad->FramesReceived(CMD_SAVE_HEAD), 0u) << "no save-head";
        }
    }
}

TEST(FlashUpdate, AStopRequestEndsTheUpdateBetweenExchanges)
{
    // An image of three regions: asked before the layout, three erases, 268
    // chunks, the body region, save-head and the two head regions.
    struct Case {
        const char* name;
        // Counts from 1: ask 1 is the layout, 2 to 4 the erases, 5 to 272 the chunks, 273 the body
        // region, 274 save-head, 275 and 276 the head regions. The tenth chunk is therefore ask
        // 14, at offset 9 * 46.
        int stopAtAsk;
        UpdateStep step;
        std::uint32_t flashOffset;
    };
    const Case cases[] = {
        {"before anything is sent", 1, UpdateStep::Layout, 0},
        {"before the second erase", 3, UpdateStep::Erase, 4096},
        {"before the tenth chunk", 14, UpdateStep::Write, 9 * 46},
        {"before the body region", 273, UpdateStep::VerifyBody, 2 * 4096},
        {"before save-head", 274, UpdateStep::SaveHead, 0},
        {"before the second head region", 276, UpdateStep::VerifyHead, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedGamepad pad("");
        // The frame log does not hold the write-data frames, so their count is added to get every
        // frame sent.
        const auto framesSent = [&pad] {
            return pad.gamepad->FrameLog().size() + pad.gamepad->FramesReceived(CMD_WRITE_DATA);
        };
        int asks = 0;
        std::size_t framesAtStop = 0;
        const Outcome run = RunUpdate(pad, Image(3 * 4096), [&] {
            // Remembers how many frames were out at the moment of the stop, so that a frame sent
            // afterwards shows as a difference.
            if (++asks < c.stopAtAsk)
                return false;
            framesAtStop = framesSent();
            return true;
        });
        EXPECT_EQ(run.report.problem, UpdateProblem::Interrupted);
        EXPECT_EQ(run.report.step, c.step);
        EXPECT_EQ(run.report.flashOffset, c.flashOffset);
        EXPECT_EQ(asks, c.stopAtAsk) << "asked once, then stopped";
        // The first ask comes before the first frame, so ask 14 finds 13 frames sent.
        EXPECT_EQ(framesAtStop, static_cast<std::size_t>(c.stopAtAsk - 1)) << "one exchange between two asks";
        EXPECT_EQ(framesSent(), framesAtStop) << "nothing sent after the stop";
        EXPECT_TRUE(run.imageClosed);
    }
}

TEST(FlashUpdate, TheGamepadGetsTheBytesCheckedWhateverHappensToTheFileDuringTheUpdate)
{
    namespace fs = std::filesystem;
    // Larger than any read-ahead of the file.
    const std::vector<std::uint8_t> original = Image(10 * 4096);
    // Truncates and rewrites the same file in place, so the path the update opened leads to the
    // new bytes.
    const auto overwrite = [](const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
    };
    // The changes cover equal size with other bytes, a shorter file, the old size with zeros
    // behind the cut, and a file whose own header no longer matches the one in use.
    const Case cases[] = {
        {"zeroed in place", [&](const fs::path& path) { overwrite(path, std::vector<std::uint8_t>(original.size())); }},
        {"cut short", [](const fs::path& path) { fs::resize_file(path, 4096); }},
        {"cut, then grown back with zeros",
         [&](const fs::path& path) {
             fs::resize_file(path, 4096);
             fs::resize_file(path, original.size());
         }},
        {"replaced by an image with another header", [&](const fs::path& path) { overwrite(path, Image(4096)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedGamepad pad("");
        // Done by hand instead of through RunUpdate, because the change needs the path of the file
        // while the update runs.
        TempFile temp(original);
        FirmwareFile image;
        ASSERT_TRUE(image.Open(temp.Path()));
        std::array<std::uint8_t, FIRMWARE_HEADER_SIZE> header{};
        // The header comes from the opened image before the change, as does every byte the update
        // must send.
        ASSERT_EQ(ReadAt(image, 0, header.data(), header.size()), header.size());
        RecordingObserver observer;
        int asks = 0;
        // About halfway through the chunks.
        FlashUpdate update(pad.protocol, observer, [&] {
            // With one layout request and ten erases before the chunks, ask 400 comes before chunk
            // 389, when 17,848 bytes have gone out. The cut to 4096 bytes thus takes away
            // everything still to be written.
            if (++asks == 400)
                c.change(temp.Path());
            return false;
        });
        const UpdateReport report = update.Run(image, zr_firmware_header::Parse(header));
        EXPECT_EQ(report.outcome, UpdateOutcome::Succeeded);
        // Proves that the change was made and that the update went on asking after it.
        EXPECT_GT(asks, 400);
        ExpectFlashHoldsImage(*pad.gamepad, original);
    }
}

TEST(FlashUpdate, AnAnswerToTheProbeThatCameTooLateIsNotTakenForTheUpdatesFirstAnswer)
{
    // The probe gives up on its first question before the answer comes; the
    // answer then waits in the queue until the update starts.
    SimulatedGamepad pad("late=info@1,late-ms=400");
    const ModelAnswers probe = QueryModelCode(pad.protocol, MODEL_QUERIES, ModelQueries::UntilAnswered);
    ASSERT_TRUE(probe.accepted);
    // Without a second question the first answer was not late, nothing stray would be queued and
    // the rest would prove nothing.
    ASSERT_EQ(pad.gamepad->FramesReceived(CMD_DEVICE_INFO), 2u) << "the first answer was late";
    std::this_thread::sleep_for(std::chrono::milliseconds(80)); // the late answer is queued by then

    // The update's first question is for the layout; the queued device info answer must be passed
    // over, not read as a layout or as a failure.
    const Outcome run = RunUpdate(pad, Image(3 * 4096));
    EXPECT_EQ(run.report.outcome, UpdateOutcome::Succeeded) << static_cast<int>(run.report.problem);
    ExpectFlashHoldsImage(*pad.gamepad, run.file);
}

TEST(FlashUpdate, AnUnansweredSaveHeadThatWasCarriedOutStillSucceeds)
{
    // The gamepad saves the head but answers with something unusable. The answer alone cannot
    // decide, so the head regions are checked anyway and their checksums settle it.
    SimulatedGamepad pad("garbage=save-head@1");
    const Outcome run = RunUpdate(pad, Image(3 * 4096));
    EXPECT_EQ(run.report.outcome, UpdateOutcome::Succeeded);
    EXPECT_EQ(RegionsQueried(*pad.gamepad), (std::vector<std::uint32_t>{2, 0, 1}));
    ExpectFlashHoldsImage(*pad.gamepad, run.file);
}

// Waiting longer must not change what is sent: a slow save-head gets no second save-head and no
// extra checksum request. Only the case beyond the slow-answer bound may fail, and it ends at the
// first head region.
TEST(FlashUpdate, AGamepadSlowToSaveTheHeadIsWaitedForAndTheHeadCheckedWithTheFramesOfAnyUpdate)
{
    // Times as the gamepad's; the fixture runs them at its own scale, where
    // the slow-answer bound is 5 s and one read waits 200 ms.
    struct Case {
        const char* name;
        const char* settings;
        UpdateOutcome outcome;
        UpdateEvent firstFault;
        // Both head regions unless a case says otherwise; the last case stops after region 0.
        std::vector<std::uint32_t> headRegionsQueried{0, 1};
    };
    const Case cases[] = {
        {"at once", "save-head-ms=0", UpdateOutcome::Succeeded, {}},
        {"within the one read", "save-head-ms=150", UpdateOutcome::Succeeded, {}},
        {"after the one read", "save-head-ms=250", UpdateOutcome::Succeeded, {}},
        {"well after it", "save-head-ms=1200", UpdateOutcome::Succeeded, {}},
        {"after it, with slow region checks behind it", "crc-ms=150,save-head-ms=400", UpdateOutcome::Succeeded, {}},
        {"never, though it saved the head", "garbage=save-head@1", UpdateOutcome::Succeeded, {}},
        {"after the bound: the first head region's answer is not there when read",
         "save-head-ms=6000",
         UpdateOutcome::Failed,
         {UpdateProblem::NoAnswer, UpdateStep::SaveHead, 0},
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedGamepad pad(c.settings);
        const Outcome run = RunUpdate(pad, Image(3 * 4096));
        EXPECT_EQ(run.report.outcome, c.outcome) << static_cast<int>(run.report.problem);
        // The earliest fault explains a failure best: in the last case the update ends at a head
        // region, but the reason is the unanswered save-head.
        const UpdateEvent reason = run.report.firstFault.problem != UpdateProblem::None
                                       ? run.report.firstFault
                                       : UpdateEvent{run.report.problem, run.report.step, run.report.flashOffset};
        if (c.outcome == UpdateOutcome::Succeeded) {
            ExpectFlashHoldsImage(*pad.gamepad, run.file);
        } else {
            EXPECT_EQ(reason, c.firstFault);
        }
        // What the gamepad received after the body check: one save-head,
        // one checksum request per head region checked, then the end on
        // success.
        std::vector<std::uint16_t> tail;
        // Once save-head is found the list is no longer empty, so every later frame is taken too,
        // whatever its command.
        for (const emulator::FrameRecord& frame : pad.gamepad->FrameLog())
            if (frame.command == CMD_SAVE_HEAD || !tail.empty())
                tail.push_back(frame.command);
        std::vector<std::uint16_t> expected{CMD_SAVE_HEAD};
        expected.insert(expected.end(), c.headRegionsQueried.size(), CMD_REGION_CRC);
        if (c.outcome == UpdateOutcome::Succeeded)
            expected.push_back(CMD_END_UPDATE);
        EXPECT_EQ(tail, expected);
        // Three regions leave region 2 as the only body region, always asked first.
        std::vector<std::uint32_t> regions{2};
        regions.insert(regions.end(), c.headRegionsQueried.begin(), c.headRegionsQueried.end());
        EXPECT_EQ(RegionsQueried(*pad.gamepad), regions);
    }
}

TEST(FlashUpdate, AMismatchReportsBothChecksums)
{
    // The flipped bit is the first byte of region 2, the first region to be checked.
    SimulatedGamepad pad("bitflip=0x2000");
    const Outcome run = RunUpdate(pad, Image(3 * 4096));
    ASSERT_EQ(run.report.problem, UpdateProblem::VerifyMismatch);
    EXPECT_NE(run.report.expectedCrc, run.report.reportedCrc);
    // The same region as it stands in the file, behind the 28-byte header; the expected checksum
    // must come from there and not from the gamepad.
    std::vector<std::uint8_t> region(run.file.begin() + 28 + 0x2000, run.file.begin() + 28 + 0x3000);
    EXPECT_EQ(run.report.expectedCrc, Crc16(region.data(), region.size()));
    ASSERT_EQ(run.observer.finished.size(), 1u);
    EXPECT_EQ(run.observer.finished[0].problem, UpdateProblem::VerifyMismatch);
}

// A checksum answer does not tell which region it belongs to, so a repeated one shifts all that
// follow by one. The update then has to ask for the step's regions again from its first one before
// it believes a match or a mismatch, and gives up with StrayAnswers when that asking is disturbed
// too.
TEST(FlashUpdate, AChecksumAnswerSentTwiceNeverStandsInForAnotherRegion)
{
    // Ten regions: 2 to 9 checked as body, then 0 and 1 as head. Regions 3
    // and 4 of the image are alike, so region 3's answer sent again looks
    // right for region 4, whatever region 4 holds.
    std::vector<std::uint8_t> file = Image(10 * 4096);
    const auto region = [&file](std::uint32_t index) { return file.begin() + FIRMWARE_HEADER_SIZE + index * 4096; };
    // Copies region 3 over region 4. The copy comes before the update, so both the file and the
    // expected checksums have it.
    std::copy(region(3), region(4), region(4));
    // Takes an iterator of either vector, the file's or the flash's, and needs 4096 bytes from
    // there on.
    const auto checksumOf = [](auto begin) { return Crc16(&*begin, 4096); };

    struct Case {
        const char* name;
        const char* settings;
        UpdateProblem problem;
        UpdateStep step;
        std::uint32_t flashOffset;
        // The regions asked last, in order. Where the first asking ends
        // depends on whether the displaced answer comes before the next
        // request or is read in its place; the last asking does not.
        std::vector<std::uint32_t> lastAsked;
    };
    // Checksum requests are counted over the whole update: crc@2 is region 3, and crc@9 is region
    // 0, after the eight body regions. The flip at 0x4029 lies in region 4, so region 3's answer
    // would hide it.
    const Case cases[] = {
        {"region 3 answered twice, region 4 differing in flash: the second asking tells region 4's own checksum",
         "repeat=crc@2,bitflip=0x4029",
         UpdateProblem::VerifyMismatch,
         UpdateStep::VerifyBody,
         0x4000,
         {2, 3, 4}},
        {"region 3 answered twice, the flash right: the second asking confirms every region",
         "repeat=crc@2",
         UpdateProblem::None,
         UpdateStep::End,
         0,
         {2, 3, 4, 5, 6, 7, 8, 9, 0, 1}},
        {"answers repeated at both askings: nothing is trusted and the head is not saved",
         "repeat=crc@2,repeat=crc@10",
         UpdateProblem::StrayAnswers,
         UpdateStep::VerifyBody,
         0x2000,
         {}},
        {"head region 0 answered twice: region 1 is not failed for region 0's checksum",
         "repeat=crc@9",
         UpdateProblem::None,
         UpdateStep::End,
         0,
         {9, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedGamepad pad(c.settings);
        const Outcome run = RunUpdate(pad, file);
        EXPECT_EQ(run.report.problem, c.problem);
        EXPECT_EQ(run.report.step, c.step);
        EXPECT_EQ(run.report.flashOffset, c.flashOffset);
        const std::vector<std::uint32_t> asked = RegionsQueried(*pad.gamepad);
        // Keeps the step back from the end below inside the list. An empty lastAsked compares
        // nothing and so holds for any order.
        ASSERT_GE(asked.size(), c.lastAsked.size());
        EXPECT_TRUE(std::equal(c.lastAsked.begin(), c.lastAsked.end(), asked.end() - std::ssize(c.lastAsked)))
            << testing::PrintToString(asked);
        if (c.problem == UpdateProblem::None)
            ExpectFlashHoldsImage(*pad.gamepad, file);
        // The one mismatch case concerns region 4, hence the fixed offsets. Comparing with the
        // checksum of the flash as it stands shows that the reported value is region 4's own and
        // not the repeated answer, which would equal the expected one.
        if (c.problem == UpdateProblem::VerifyMismatch) {
            EXPECT_EQ(run.report.expectedCrc, checksumOf(region(4)));
            const std::vector<std::uint8_t> flash = pad.gamepad->ReadFlash(0x4000, 4096);
            EXPECT_EQ(run.report.reportedCrc, checksumOf(flash.begin()));
        }
        // Both cases that end here have a body that was not confirmed, so the head must stay
        // unsaved.
        if (c.step == UpdateStep::VerifyBody) {
            EXPECT_EQ(pad.gamepad->FramesReceived(CMD_SAVE_HEAD), 0u) << "no head saved over unconfirmed regions";
        }
    }
}

} // namespace
} // namespace update
