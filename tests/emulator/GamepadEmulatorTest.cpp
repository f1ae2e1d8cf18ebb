/*
 * Drives a GamepadEmulator through OnOutputReport, frame by frame, and checks the outcome of each:
 * whether the report was written, which replies come and after what delay, and whether the gamepad
 * leaves. Effects are read back from the flash, the head buffer, the frame counters and the log.
 * Gamepads are set up from settings text, most often one per test or case, since flash, frame
 * counts, work in hand and a mute or departed state carry over from one frame to the next. Tests
 * of exact delays replace the clock with one that they move themselves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FlashBytes.h"
#include "GamepadRequests.h"
#include "emulator/GamepadEmulator.h"
#include "update/Crc16.h"

namespace emulator {
namespace {

using namespace emulator::test;
using namespace std::chrono_literals;
using platform::hid::emulated::Duration;
using platform::hid::emulated::WriteOutcome;

// Cannot use an assertion that stops the test, as those need a void function. On a bad text it
// records the failure and goes on with the defaults, so later failures in the same test may only
// follow from this one.
EmulatorSettings SettingsFrom(std::string_view text)
{
    SettingsParseResult parsed = ParseEmulatorSettings(text);
    EXPECT_TRUE(parsed.settings) << parsed.error;
    return parsed.settings.value_or(EmulatorSettings{});
}

// A clock that stands still until the test moves it, so that what the
// gamepad still has in hand is the test's choice.
struct StillClock {
    // The starting value does not matter, as only the time between two frames has an effect.
    GamepadEmulator::Clock::time_point now{};

    // The returned function points at this object, so the clock must outlive the gamepad and stay
    // where it is. The tests declare it before the gamepad, which is then destroyed first.
    std::function<GamepadEmulator::Clock::time_point()> Reader()
    {
        return [this] { return now; };
    }
    // Long enough for the gamepad to have finished whatever it had in hand.
    void LetTheGamepadRest() { now += 1h; }
};

WriteOutcome Send(GamepadEmulator& gamepad, const update::CommandFrame& frame)
{
    // Takes the same way in as the raw reports of the test for reports that are not frames.
    return gamepad.OnOutputReport(ReportOf(frame));
}

// Sends the request and returns its one answer, which must be the answer to it.
update::FrameBytes Answer(GamepadEmulator& gamepad, const update::CommandFrame& frame)
{
    const WriteOutcome outcome = Send(gamepad, frame);
    EXPECT_TRUE(outcome.written);
    // Guards front() below. Reports the failure without ending the test and hands back a blank
    // frame, because a function with a result cannot use the stopping assertions.
    if (outcome.replies.size() != 1) {
        ADD_FAILURE() << "expected one answer, got " << outcome.replies.size();
        return {};
    }
    const update::FrameBytes reply = DataOf(outcome.replies.front().report);
    // Only checks that the reply belongs to the command; its payload is left to the caller.
    EXPECT_TRUE(update::IsReplyTo(reply, frame.command)) << "command " << frame.command;
    return reply;
}

// Asks the gamepad itself, so the call counts as a received frame and uses device time like any
// other command.
std::uint16_t RegionCrc(GamepadEmulator& gamepad, std::uint32_t offset, std::uint32_t length)
{
    // The reply is a temporary that lives to the end of the full expression, long enough for
    // LoadLe16 to read the two bytes. Keeping the pointer for later would not work.
    return update::LoadLe16(&Answer(gamepad, RegionCrcRequest(offset, length))[update::reply_field::PAYLOAD]);
}

// The expected value for a region, worked out here with the same Crc16 that the frames use for
// their payload.
std::uint16_t CrcOf(const std::vector<std::uint8_t>& bytes)
{
    return update::Crc16(bytes.data(), bytes.size());
}

// An empty payload means that only the echo of the command is checked.
struct AnswerCase {
    std::string name;
    update::CommandFrame request;
    std::vector<std::uint8_t> payload; // the answer's payload starts with these
};

TEST(GamepadEmulator, AnswersEachCommandWithItsEchoAndPayload)
{
    // Start and block size have to match "start=0x8000,block=2K" in the settings text below.
    const auto layout = update::FlashLayout{0x8000, 2048}.Encode();
    // The order matters because one gamepad serves all cases: "end" makes it leave, so nothing
    // could be answered after it. The model 0x1234 and the checksum 0x80FE are sent low byte
    // first, hence {0x34, 0x12} and {0xFE, 0x80}.
    const AnswerCase cases[] = {
        {"info", Request(update::CMD_DEVICE_INFO), {0x34, 0x12}},
        {"layout", Request(update::CMD_FLASH_LAYOUT), {layout.begin(), layout.end()}},
        {"erase", EraseRequest(0x4000, 0x1000), {}},
        {"write", WriteRequest(0x4000, Counting(46)), {}},
        {"save-head", Request(update::CMD_SAVE_HEAD), {}},
        {"crc of erased", RegionCrcRequest(0x3000, 0x10), {0xFE, 0x80}}, // CRC-16/MODBUS of 16 x 0xFF
        {"end", Request(update::CMD_END_UPDATE), {}},
    };
    GamepadEmulator gamepad(SettingsFrom("model=0x1234,start=0x8000,block=2K,flash=64K"));
    // Prepares the 16 bytes of 0xFF that the case "crc of erased" relies on.
    Send(gamepad, EraseRequest(0x3000, 0x1000));
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const update::FrameBytes reply = Answer(gamepad, c.request);
        // Cuts the reply to the length of the expected payload, so the bytes after it are not
        // checked.
        EXPECT_EQ(PayloadOf(reply, c.payload.size()), c.payload);
    }
}

TEST(GamepadEmulator, RegionCrcCoversTheFlashAsWritten)
{
    GamepadEmulator gamepad(SettingsFrom("flash=64K"));
    // Before any command the checksum must already match whatever the fresh flash reads as.
    EXPECT_EQ(RegionCrc(gamepad, 0x5000, 0x1000), CrcOf(gamepad.ReadFlash(0x5000, 0x1000)));

    Answer(gamepad, EraseRequest(0x4000, 0x1000));
    const std::vector<std::uint8_t> image = Counting(0x1000);
    // Writes the 4096 bytes in pieces of one frame each. The minimum keeps subspan within the
    // image when the last piece is shorter.
    for (std::uint32_t at = 0; at < image.size(); at += update::MAX_PAYLOAD) {
        const auto chunk = std::span(image).subspan(at, std::min<std::size_t>(update::MAX_PAYLOAD, image.size() - at));
        Answer(gamepad, WriteRequest(0x4000 + at, chunk));
    }
    EXPECT_EQ(gamepad.ReadFlash(0x4000, 0x1000), image);
    EXPECT_EQ(RegionCrc(gamepad, 0x4000, 0x1000), CrcOf(image));
    EXPECT_EQ(RegionCrc(gamepad, 0xF000, 0x1000), CrcOf(gamepad.ReadFlash(0xF000, 0x1000))); // the last region
}

// The write is acknowledged all the same, so a missing erase shows only in the data read back or
// in a region's checksum.
TEST(GamepadEmulator, WriteWithoutEraseCorruptsTheData)
{
    GamepadEmulator gamepad(SettingsFrom("flash=64K"));
    const std::vector<std::uint8_t> data = Counting(46);
    Answer(gamepad, WriteRequest(0x4000, data));
    EXPECT_NE(gamepad.ReadFlash(0x4000, 46), data);
}

// Writes below HEAD_BYTES are held in a buffer and leave the flash alone until save-head copies
// them; writes from HEAD_BYTES on go straight to the flash. A single write can do both, which the
// straddling one checks on either side of the limit.
TEST(GamepadEmulator, HeadReachesTheFlashOnlyWithSaveHead)
{
    GamepadEmulator gamepad(SettingsFrom("flash=64K"));
    // Puts the flash under the head into a known state, so that bytes which arrive too early would
    // stand out against 0xFF.
    Answer(gamepad, EraseRequest(0, 0x3000));
    const std::vector<std::uint8_t> first = Counting(46);
    const std::vector<std::uint8_t> straddling = Counting(46, 0x80); // 4 bytes in the head, 42 after it
    Answer(gamepad, WriteRequest(0, first));
    Answer(gamepad, WriteRequest(HEAD_BYTES - 4, straddling));

    // The region checksum reads the flash and not the buffer: with 46 bytes already waiting in the
    // buffer it still is that of erased flash.
    const std::uint16_t crcBefore = RegionCrc(gamepad, 0, 0x1000);
    EXPECT_EQ(crcBefore, CrcOf(Erased(0x1000)));
    EXPECT_EQ(gamepad.ReadFlash(0, 46), Erased(46));
    EXPECT_EQ(gamepad.ReadFlash(HEAD_BYTES - 4, 4), Erased(4));
    // The first 4 of the 46 bytes went to the buffer, so the part in the flash starts at the
    // fifth.
    EXPECT_EQ(gamepad.ReadFlash(HEAD_BYTES, 42), std::vector<std::uint8_t>(straddling.begin() + 4, straddling.end()));
    const std::vector<std::uint8_t> head = gamepad.HeadBuffer();
    // Stops the test on a wrong size, since the iterator arithmetic below would leave the vector.
    ASSERT_EQ(head.size(), HEAD_BYTES);
    EXPECT_EQ(std::vector<std::uint8_t>(head.begin(), head.begin() + 46), first);
    EXPECT_EQ(std::vector<std::uint8_t>(head.end() - 4, head.end()),
              std::vector<std::uint8_t>(straddling.begin(), straddling.begin() + 4));

    Answer(gamepad, Request(update::CMD_SAVE_HEAD));
    EXPECT_EQ(gamepad.ReadFlash(0, 46), first);
    // Reads across the limit: 4 bytes that save-head has just brought and 42 that were there
    // before, which it must not disturb.
    EXPECT_EQ(gamepad.ReadFlash(HEAD_BYTES - 4, 46), straddling);
    const std::uint16_t crcAfter = RegionCrc(gamepad, 0, 0x1000);
    EXPECT_NE(crcAfter, crcBefore);
    EXPECT_EQ(crcAfter, CrcOf(gamepad.ReadFlash(0, 0x1000)));
}

// An erase acts on the flash alone. If it cleared the buffer too, a head written before the erase
// would be lost and a later save-head would store blank bytes.
TEST(GamepadEmulator, ErasingTheHeadAreaErasesTheFlashNotTheBuffer)
{
    GamepadEmulator gamepad(SettingsFrom("flash=64K"));
    const std::vector<std::uint8_t> data = Counting(46);
    // Offset 0x100 lies within the head, so these bytes go to the buffer.
    Answer(gamepad, WriteRequest(0x100, data));
    Answer(gamepad, EraseRequest(0, HEAD_BYTES));
    EXPECT_EQ(gamepad.ReadFlash(0, HEAD_BYTES), Erased(HEAD_BYTES));
    EXPECT_EQ(gamepad.HeadBuffer()[0x100], data[0]);
}

// Bytes after payload_len can be leftovers of an earlier frame. Both the checksum and the
// programming must stop at the given length.
TEST(GamepadEmulator, OnlyPayloadLenBytesOfTheReportAreData)
{
    GamepadEmulator gamepad(SettingsFrom("flash=64K"));
    Answer(gamepad, EraseRequest(0x4000, 0x1000));
    // The sender hands over 4 bytes; the rest of the report is left over from earlier.
    const std::vector<std::uint8_t> stale(46, 0x00);
    // Built with 46 zero bytes to fill the payload, then cut down to 4 below. A zero that got
    // programmed would show up in the erased flash.
    update::CommandFrame frame = WriteRequest(0x4000, stale);
    const std::vector<std::uint8_t> data{0x11, 0x22, 0x33, 0x44};
    std::copy(data.begin(), data.end(), frame.payload.begin());
    frame.payload_len = 4;
    // Has to be worked out again over just the 4 bytes; with the sum of the longer payload the
    // frame would be left unanswered.
    frame.payload_crc = update::Crc16(data.data(), data.size());
    Answer(gamepad, frame);
    EXPECT_EQ(gamepad.ReadFlash(0x4000, 4), data);
    // These 42 bytes would read 0x00 if the stale rest had been programmed.
    EXPECT_EQ(gamepad.ReadFlash(0x4004, 42), Erased(42));
}

// The request is a function so that a case can build a valid frame and then spoil one field of it.
struct UnacknowledgedCase {
    std::string name;
    std::function<update::CommandFrame()> request;
};

TEST(GamepadEmulator, LeavesFramesItCannotCarryOutUnacknowledgedAndDoesNothing)
{
    // The ranges are chosen at the edges. At 0x10000 - 10 the first 10 of 46 bytes would fit, yet
    // none may be written. 0xFFFFFFF0 plus 46 wraps to 0x1E in 32 bits, which a careless sum would
    // take for an offset inside the flash. The region 0xF000 plus 0x1001 ends one byte too far.
    const UnacknowledgedCase cases[] = {
        {"write with a wrong checksum",
         [] {
             update::CommandFrame frame = WriteRequest(0x4000, Counting(46));
             // Changing one bit guarantees a mismatch, whatever the right checksum is.
             frame.payload_crc ^= 1;
             return frame;
         }},
        {"write without a checksum",
         [] {
             update::CommandFrame frame = WriteRequest(0x100, Counting(46));
             frame.payload_crc = 0;
             return frame;
         }},
        {"erase without a checksum",
         [] {
             update::CommandFrame frame = EraseRequest(0x4000, 0x1000);
             // An erase needs a valid checksum just as a write does; without one the block must
             // keep its content.
             frame.payload_crc = 0;
             return frame;
         }},
        {"payload longer than a frame holds",
         [] {
             update::CommandFrame frame = Request(update::CMD_DEVICE_INFO);
             frame.payload_len = update::MAX_PAYLOAD + 1;
             return frame;
         }},
        {"write past the flash's end", [] { return WriteRequest(0x10000 - 10, Counting(46)); }},
        {"write far outside the flash", [] { return WriteRequest(0xFFFFFFF0, Counting(46)); }},
        {"unknown command", [] { return Request(0x99); }},
        {"region past the flash's end", [] { return RegionCrcRequest(0xF000, 0x1001); }},
        {"region query too short",
         [] {
             update::CommandFrame frame = RegionCrcRequest(0, 0x1000);
             frame.payload_len = update::RegionQuery::BYTES - 1;
             return frame;
         }},
    };
    for (const UnacknowledgedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh gamepad for each case, so that a change made by one cannot show up in, or be
        // hidden by, the next.
        GamepadEmulator gamepad(SettingsFrom("flash=64K"));
        const std::vector<std::uint8_t> flashBefore = gamepad.ReadFlash(0, 0x10000);
        const WriteOutcome outcome = Send(gamepad, c.request());
        // The report itself goes through; the sender learns of the refusal only from the missing
        // answer.
        EXPECT_TRUE(outcome.written);
        EXPECT_TRUE(outcome.replies.empty()) << "no answer, and no meaning invented for another reply type";
        EXPECT_TRUE(gamepad.ReadFlash(0, 0x10000) == flashBefore);
        // A new gamepad's head buffer starts as 0xFF throughout, so this means that nothing was
        // put into it.
        EXPECT_EQ(gamepad.HeadBuffer(), Erased(HEAD_BYTES));
    }
}

TEST(GamepadEmulator, IgnoresReportsThatAreNotFrames)
{
    GamepadEmulator gamepad(EmulatorSettings{});
    std::vector<std::uint8_t> unmarked = ReportOf(Request(update::CMD_DEVICE_INFO));
    // The report begins with its ID, so each field of the frame sits one byte further on.
    unmarked[1 + update::command_field::MARKER] = 0x00;
    std::vector<std::uint8_t> otherReportId = ReportOf(Request(update::CMD_DEVICE_INFO));
    otherReportId[0] = 0x02;
    // The empty report checks that nothing is read from a report without even an ID.
    for (const auto& report : {unmarked, otherReportId, std::vector<std::uint8_t>{}}) {
        const WriteOutcome outcome = gamepad.OnOutputReport(report);
        EXPECT_TRUE(outcome.written);
        EXPECT_TRUE(outcome.replies.empty());
    }
    // Such reports must not count, or the frame numbers at which faults strike would shift.
    EXPECT_EQ(gamepad.FramesReceived(update::CMD_DEVICE_INFO), 0u);
    EXPECT_TRUE(gamepad.FrameLog().empty());
}

TEST(GamepadEmulator, EndUpdateAnswersThenLeaves)
{
    GamepadEmulator gamepad(SettingsFrom("frame-ms=1"));
    const WriteOutcome outcome = Send(gamepad, Request(update::CMD_END_UPDATE));
    ASSERT_EQ(outcome.replies.size(), 1u);
    EXPECT_TRUE(update::IsReplyTo(DataOf(outcome.replies.front().report), update::CMD_END_UPDATE));
    // The gamepad goes at the moment its answer arrives, not before, so the sender still gets the
    // answer.
    EXPECT_EQ(outcome.leaveAfter, outcome.replies.front().delay);
    // Already true once the frame is handled, although leaveAfter puts the departure later.
    EXPECT_TRUE(gamepad.HasLeft());

    const WriteOutcome afterwards = Send(gamepad, Request(update::CMD_DEVICE_INFO));
    // From now on a write fails, which sets a departed gamepad apart from one that is only silent.
    // The frame is not counted either.
    EXPECT_FALSE(afterwards.written);
    EXPECT_TRUE(afterwards.replies.empty());
    EXPECT_EQ(gamepad.FramesReceived(update::CMD_DEVICE_INFO), 0u);
}

TEST(GamepadEmulator, CountsEveryFrameAndLogsAllButWrites)
{
    GamepadEmulator gamepad(SettingsFrom("drop=erase@1"));
    Send(gamepad, Request(update::CMD_DEVICE_INFO));
    Send(gamepad, EraseRequest(0x2000, 0x1000)); // dropped, still received
    // Three frames at successive offsets. The erase before them was dropped, which is no matter
    // here because only the counting is checked.
    for (std::uint32_t at = 0x2000; at < 0x2000 + 3 * update::MAX_PAYLOAD; at += update::MAX_PAYLOAD)
        Send(gamepad, WriteRequest(at, Counting(update::MAX_PAYLOAD)));
    Send(gamepad, RegionCrcRequest(0x2000, 0x1000));
    Send(gamepad, Request(update::CMD_END_UPDATE));

    EXPECT_EQ(gamepad.FramesReceived(update::CMD_DEVICE_INFO), 1u);
    EXPECT_EQ(gamepad.FramesReceived(update::CMD_ERASE_BLOCK), 1u);
    EXPECT_EQ(gamepad.FramesReceived(update::CMD_WRITE_DATA), 3u);
    EXPECT_EQ(gamepad.FramesReceived(update::CMD_SAVE_HEAD), 0u);
    // The dropped erase is in the log, the three writes are not. An erase shows its offset and
    // length in the second and third fields; the region check has zeros there and its offset
    // 0x2000 in the last field.
    const std::vector<FrameRecord> expected{
        {update::CMD_DEVICE_INFO, 0, 0, 0},
        {update::CMD_ERASE_BLOCK, 0x2000, 0x1000, 0},
        {update::CMD_REGION_CRC, 0, 0, 0x2000},
        {update::CMD_END_UPDATE, 0, 0, 0},
    };
    EXPECT_EQ(gamepad.FrameLog(), expected);
}

// What is expected of the faulted frame itself and of the frames after it. The fields on the
// answer are looked at only when there is one reply.
struct FaultCase {
    std::string settings; // each stages its fault at the second erase
    bool written;
    std::size_t replies;
    bool answerRecognized;
    Duration answerDelay;
    bool carriedOut;
    // No value means that the gamepad stays; zero means that it leaves at once.
    std::optional<Duration> leaveAfter;
    // Whether an erase and an info request sent afterwards are still answered.
    bool laterAnswered;
};

TEST(GamepadEmulator, StagesEachFaultAtItsFrame)
{
    // An erase is answered after 20 ms with the default times, and "late" adds its 250 ms to give
    // 270. Garbage comes at the normal time and the erase is done, but the reply cannot be
    // recognized. Dropped, muted and unplugged frames are not carried out.
    const FaultCase cases[] = {
        {"drop=erase@2", true, 0, false, {}, false, std::nullopt, true},
        {"mute=erase@2", true, 0, false, {}, false, std::nullopt, false},
        {"garbage=erase@2", true, 1, false, 20ms, true, std::nullopt, true},
        {"late=erase@2,late-ms=250", true, 1, true, 270ms, true, std::nullopt, true},
        {"unplug=erase@2", false, 0, false, {}, false, Duration::zero(), false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.settings);
        StillClock clock;
        GamepadEmulator gamepad(SettingsFrom(c.settings), clock.Reader());
        Answer(gamepad, EraseRequest(0x3000, 0x1000)); // the first erase goes through
        // Without this the clock would still stand at the first erase, and the second would wait
        // for it and answer after 40 ms instead of 20.
        clock.LetTheGamepadRest();

        const std::vector<std::uint8_t> before = gamepad.ReadFlash(0x2000, 0x1000);
        const WriteOutcome outcome = Send(gamepad, EraseRequest(0x2000, 0x1000));
        EXPECT_EQ(outcome.written, c.written);
        ASSERT_EQ(outcome.replies.size(), c.replies);
        if (c.replies == 1) {
            EXPECT_EQ(update::IsReplyTo(DataOf(outcome.replies.front().report), update::CMD_ERASE_BLOCK),
                      c.answerRecognized);
            EXPECT_EQ(outcome.replies.front().delay, c.answerDelay);
        }
        // Together the two checks rule out a partly erased block: it is either blank throughout or
        // exactly as before. They work because fresh flash does not read as erased.
        EXPECT_EQ(gamepad.ReadFlash(0x2000, 0x1000) == Erased(0x1000), c.carriedOut);
        EXPECT_EQ(gamepad.ReadFlash(0x2000, 0x1000) == before, !c.carriedOut);
        EXPECT_EQ(outcome.leaveAfter, c.leaveAfter);
        EXPECT_EQ(gamepad.HasLeft(), c.leaveAfter.has_value());
        // The faulted frame counts as received in each case, even when the gamepad was unplugged
        // by it.
        EXPECT_EQ(gamepad.FramesReceived(update::CMD_ERASE_BLOCK), 2u);

        // Only the one frame is faulted (a mute device stays mute, an unplugged one is gone).
        for (const update::CommandFrame& frame : {EraseRequest(0x4000, 0x1000), Request(update::CMD_DEVICE_INFO)}) {
            // Sent to the same gamepad, so a mute or departed state has to last beyond the frame
            // that caused it.
            const WriteOutcome later = Send(gamepad, frame);
            const bool answered =
                later.replies.size() == 1 && update::IsReplyTo(DataOf(later.replies.front().report), frame.command);
            EXPECT_EQ(answered, c.laterAnswered) << "command " << frame.command;
        }
    }
}

// A mute gamepad still accepts reports and merely keeps silent; a stalled one does not accept them
// at all. The stall starts at one command's frame but holds for every later command, here an info
// request.
TEST(GamepadEmulator, AStalledGamepadTakesNoReportFromItsStallOn)
{
    GamepadEmulator gamepad(SettingsFrom("stall=erase@2"));
    Answer(gamepad, EraseRequest(0x3000, 0x1000));
    const std::vector<std::uint8_t> before = gamepad.ReadFlash(0x2000, 0x1000);
    for (const auto& request : {EraseRequest(0x2000, 0x1000), Request(update::CMD_DEVICE_INFO)}) {
        const WriteOutcome outcome = Send(gamepad, request);
        EXPECT_TRUE(outcome.stalled);
        EXPECT_FALSE(outcome.written);
        EXPECT_TRUE(outcome.replies.empty());
    }
    EXPECT_EQ(gamepad.ReadFlash(0x2000, 0x1000), before) << "nothing carried out";
}

TEST(GamepadEmulator, RefuseFaultsSendAReportOfReplyType1BeforeTheAnswerOrInsteadOfIt)
{
    struct Case {
        const char* settings;
        bool answered; // the report of reply type 1 is followed by the answer
    };
    // With "refuse" the erase is still done and answered after the report of reply type 1; with
    // "refuse-only" that report is all there is and the flash stays as it was.
    for (const Case& c : {Case{"refuse=erase@2", true}, Case{"refuse-only=erase@2", false}}) {
        SCOPED_TRACE(c.settings);
        GamepadEmulator gamepad(SettingsFrom(c.settings));
        Answer(gamepad, EraseRequest(0x3000, 0x1000));
        const std::vector<std::uint8_t> before = gamepad.ReadFlash(0x2000, 0x1000);
        const WriteOutcome outcome = Send(gamepad, EraseRequest(0x2000, 0x1000));
        // Stops the test on a wrong number, since front() and back() are read below.
        ASSERT_EQ(outcome.replies.size(), c.answered ? 2u : 1u);
        const update::FrameBytes first = DataOf(outcome.replies.front().report);
        EXPECT_TRUE(update::EchoesWithNonZeroReplyType(first, update::CMD_ERASE_BLOCK));
        EXPECT_EQ(update::ReplyTypeOf(first), 1);
        if (c.answered) {
            EXPECT_TRUE(update::IsReplyTo(DataOf(outcome.replies.back().report), update::CMD_ERASE_BLOCK));
            // Equal delays are allowed: the order in the list already puts the report of reply
            // type 1 first.
            EXPECT_LE(outcome.replies.front().delay, outcome.replies.back().delay) << "the answer comes second";
        }
        EXPECT_EQ(gamepad.ReadFlash(0x2000, 0x1000) == Erased(0x1000), c.answered) << "carried out";
        EXPECT_EQ(gamepad.ReadFlash(0x2000, 0x1000) == before, !c.answered);
        Answer(gamepad, EraseRequest(0x4000, 0x1000)); // only the one frame
    }
}

// The fault is tied to the second info request but silences other commands too. None of them is
// carried out: the erase leaves the flash alone, and an end-update does not make the gamepad
// leave.
TEST(GamepadEmulator, MuteSilencesEveryCommandFromItsFrameOn)
{
    GamepadEmulator gamepad(SettingsFrom("mute=info@2"));
    Answer(gamepad, Request(update::CMD_DEVICE_INFO));
    for (const update::CommandFrame& frame : {Request(update::CMD_DEVICE_INFO), EraseRequest(0x2000, 0x1000),
                                              RegionCrcRequest(0, 0x1000), Request(update::CMD_END_UPDATE)}) {
        const WriteOutcome outcome = Send(gamepad, frame);
        EXPECT_TRUE(outcome.written);
        EXPECT_TRUE(outcome.replies.empty());
        EXPECT_FALSE(outcome.leaveAfter);
    }
    EXPECT_NE(gamepad.ReadFlash(0x2000, 0x1000), Erased(0x1000));
    EXPECT_FALSE(gamepad.HasLeft());
}

// Frames are counted on while the gamepad is mute, so the second info request still reaches the
// frame of its unplug fault.
TEST(GamepadEmulator, AMuteDeviceCanStillBeUnplugged)
{
    GamepadEmulator gamepad(SettingsFrom("mute=info@1,unplug=info@2"));
    EXPECT_TRUE(Send(gamepad, Request(update::CMD_DEVICE_INFO)).replies.empty());
    const WriteOutcome outcome = Send(gamepad, Request(update::CMD_DEVICE_INFO));
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.leaveAfter, Duration::zero());
    EXPECT_TRUE(gamepad.HasLeft());
}

// A flipped bit spoils the region that holds it and no other: 0x2005 lies in the block at 0x2000,
// and the checksum of the block at 0x3000 stays that of the healthy gamepad.
TEST(GamepadEmulator, WeakCellChangesTheRegionCrc)
{
    GamepadEmulator healthy(SettingsFrom("flash=64K"));
    GamepadEmulator weak(SettingsFrom("flash=64K,bitflip=0x2005"));
    for (GamepadEmulator* gamepad : {&healthy, &weak})
        Answer(*gamepad, EraseRequest(0x2000, 0x1000));
    // The bit flip shows in the lowest bit: erased 0xFF reads as 0xFE at 0x2005, while both
    // neighbours stay whole.
    EXPECT_EQ(weak.ReadFlash(0x2004, 3), (std::vector<std::uint8_t>{0xFF, 0xFE, 0xFF}));
    EXPECT_EQ(RegionCrc(healthy, 0x2000, 0x1000), CrcOf(Erased(0x1000)));
    EXPECT_NE(RegionCrc(weak, 0x2000, 0x1000), RegionCrc(healthy, 0x2000, 0x1000));
    // This block was never erased, so the check also needs two fresh gamepads to start with the
    // same flash content.
    EXPECT_EQ(RegionCrc(weak, 0x3000, 0x1000), RegionCrc(healthy, 0x3000, 0x1000));
}

struct TimingCase {
    std::string name;
    update::CommandFrame request;
    Duration answerDelay; // frame out + device time + frame back (+ late-ms)
};

TEST(GamepadEmulator, ReportsTheTimingOfTheSettings)
{
    // Each sum is 1 ms out, the device time and 1 ms back: info 1 + 0.05 + 1 = 2.05 ms, erase 1 +
    // 20 + 1 = 22 ms, write 1 + 0.5 + 1 = 2.5 ms. The last info adds 300 ms. The order is fixed,
    // because the faults strike at the second write and the second info.
    const TimingCase cases[] = {
        {"info", Request(update::CMD_DEVICE_INFO), 2050us},
        {"erase", EraseRequest(0x4000, 0x1000), 22ms},
        {"write", WriteRequest(0x4000, Counting(46)), 2500us},
        {"a write met only by reply type 1 takes no device time", WriteRequest(0x4000, Counting(46)), 2ms},
        {"crc", RegionCrcRequest(0x4000, 0x1000), 3ms},
        {"save-head", Request(update::CMD_SAVE_HEAD), 402ms},
        {"late info", Request(update::CMD_DEVICE_INFO), 302050us},
    };
    StillClock clock;
    GamepadEmulator gamepad(
        SettingsFrom(
            "frame-ms=1,erase-ms=20,write-ms=0.5,save-head-ms=400,late-ms=300,late=info@2,refuse-only=write@2"),
        clock.Reader());
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps each delay free of waiting time, so it depends on the one command alone.
        clock.LetTheGamepadRest();
        const WriteOutcome outcome = Send(gamepad, c.request);
        // The write itself takes just the way out of one frame, however long the command then
        // works.
        EXPECT_EQ(outcome.writeTime, 1ms);
        ASSERT_EQ(outcome.replies.size(), 1u);
        EXPECT_EQ(outcome.replies.front().delay, c.answerDelay);
    }
}

TEST(GamepadEmulator, WorksOneCommandAtATimeSoEveryAnswerComesInOrderBehindASlowOne)
{
    // Sent at one moment: each command waits for the one before it.
    StillClock clock;
    GamepadEmulator gamepad(SettingsFrom("frame-ms=1,save-head-ms=400,crc-ms=2,late=crc@2,late-ms=300,garbage=info@1,"
                                         "refuse=layout@1"),
                            clock.Reader());
    // With the clock still, the work adds up. Save-head works until 401 ms and its answer arrives
    // at 402. The check behind it is done at 403 and arrives at 404. The next is done at 405, and
    // its lateness of 300 ms also holds up the gamepad until 705. Info then takes 0.05 ms and
    // arrives at 706.05. The layout's report of reply type 1 leaves as its work starts, the answer
    // 0.05 ms later.
    const struct {
        const char* name;
        update::CommandFrame request;
        std::vector<Duration> delays; // of the reports it sends, in order
    } cases[] = {
        {"a slow save-head", Request(update::CMD_SAVE_HEAD), {402ms}},
        {"a region check behind it", RegionCrcRequest(0, 0x1000), {404ms}},
        {"a late region check", RegionCrcRequest(0x1000, 0x1000), {706ms}},
        {"garbage for the info behind it", Request(update::CMD_DEVICE_INFO), {706050us}},
        {"a reply type 1 when the layout starts, then its answer",
         Request(update::CMD_FLASH_LAYOUT),
         {706050us, 706100us}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WriteOutcome outcome = Send(gamepad, c.request);
        // Gathers the delays of all reports, so that an extra or missing one fails as clearly as a
        // wrong time.
        std::vector<Duration> delays;
        for (const auto& reply : outcome.replies)
            delays.push_back(reply.delay);
        EXPECT_EQ(delays, c.delays);
    }
    clock.LetTheGamepadRest();
    const WriteOutcome rested = Send(gamepad, Request(update::CMD_DEVICE_INFO));
    ASSERT_EQ(rested.replies.size(), 1u);
    EXPECT_EQ(rested.replies.front().delay, 2050us) << "a gamepad at rest takes a command at once";
}

// Memory use follows what was programmed, not the size of the flash. The head buffer is counted
// from the start, while fresh and erased flash cost nothing.
TEST(GamepadEmulator, StoresOnlyProgrammedFlashBesidesTheHead)
{
    GamepadEmulator gamepad(SettingsFrom("flash=1M"));
    EXPECT_EQ(gamepad.StoredBytes(), HEAD_BYTES);
    // Goes over the whole 1 MiB in 256 erases, none of which may add storage.
    for (std::uint32_t at = 0; at < (1u << 20); at += 0x1000)
        Answer(gamepad, EraseRequest(at, 0x1000));
    EXPECT_EQ(gamepad.StoredBytes(), HEAD_BYTES);
    Answer(gamepad, WriteRequest(0x10000, Counting(46)));
    Answer(gamepad, WriteRequest(0x100, Counting(46))); // into the head buffer
    // The 46 bytes at 0x10000 cost a whole unit of 0x1000 bytes. Those at 0x100 add nothing, as
    // they went into the head buffer, which is already counted.
    EXPECT_EQ(gamepad.StoredBytes(), HEAD_BYTES + 0x1000);
}

} // namespace
} // namespace emulator
