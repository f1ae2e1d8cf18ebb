/*
 * Tests UpdateProtocol over a scripted gamepad, from the bytes of a single frame up to whole
 * operations such as erasing, writing and ending an update. A test scripts the replies, runs an
 * operation, then looks at the reports written, the pauses taken and the fault left behind. The
 * device releases its replies when a request is sent, and a request first drops unread input, so
 * scripting comes before the call. The operations differ in how long they look for an answer: one
 * read, a fixed number of reads, or until a time bound. Several tests also check that a request is
 * not repeated.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <thread>
#include <vector>

#include "ScriptedChannel.h"
#include "update/ByteOrder.h"
#include "update/Crc16.h"
#include "update/UpdateProtocol.h"

namespace update {
namespace {

using Report = ScriptedDevice::Report;
using platform::hid::ReportBuffer;

// Gives each test its own open channel and a protocol whose pauses are recorded instead of slept,
// so timing can be checked without waiting.
class UpdateProtocolTest : public ::testing::Test {
protected:
    UpdateProtocolTest()
    {
        // Reads that bring nothing end quickly; the counts are what matter.
        channel.hid.SetReadTimeout(1);
    }

    // Returns a copy of all reports since the test began, not just those of the last call. Tests
    // that run several operations therefore compare against a count taken before.
    std::vector<Report> Written() const { return channel.device->Written(); }
    // A well-formed answer to another command. It serves as noise only in tests whose own request
    // is not CMD_DEVICE_INFO.
    ReportBuffer Noise() const { return AnswerTo(CMD_DEVICE_INFO); }

    // Must stay declared before the protocol, whose initializer takes the channel inside it.
    ScriptedChannel channel;
    std::vector<std::chrono::milliseconds> sleeps;
    UpdateProtocol protocol{channel.hid, [this](std::chrono::milliseconds d) {
                                // Records how much was sent before each pause.
                                sleeps.push_back(d);
                                sentBeforeSleep.push_back(channel.device->Written().size());
                            }};
    std::vector<std::size_t> sentBeforeSleep;
};

using Sender = bool (UpdateProtocol::*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint16_t,
                                        std::uint16_t);

// Describes one of the four senders by the two ways they differ: whether the checksum field is
// filled or left zero, and whether the whole frame is handed over or just the header and the
// payload bytes.
struct SenderCase {
    const char* name;
    Sender send;
    bool withCrc;
    bool wholeFrame;
};

const SenderCase SENDERS[] = {
    {"SendFrame", &UpdateProtocol::SendFrame, false, false},
    {"SendFrameCrc", &UpdateProtocol::SendFrameCrc, true, false},
    {"SendFrameEx", &UpdateProtocol::SendFrameEx, false, true},
    {"SendFrameCrcEx", &UpdateProtocol::SendFrameCrcEx, true, true},
};

TEST_F(UpdateProtocolTest, SendersFillChecksumAndHandOverTheirShareOfTheFrame)
{
    // Longer than the 46 bytes a frame can carry, to show the cap. The values run from 0xA0 to
    // 0xDB, none of them zero, so leftovers can be told from cleared bytes.
    std::vector<std::uint8_t> data(60, 0);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(0xA0 + i);
    for (const SenderCase& c : SENDERS) {
        SCOPED_TRACE(c.name);
        // A full frame first leaves a tail in the shared output report.
        ASSERT_TRUE((protocol.*c.send)(data.data(), 60, 0x1234, 0x5678, CMD_WRITE_DATA, 0));
        // Then a frame that hands over no payload bytes but asks for two.
        ASSERT_TRUE((protocol.*c.send)(nullptr, 2, 0, 2, CMD_DEVICE_INFO, 0));
        // Kept in a local because the two references below point into this copy.
        const auto written = Written();
        const Report& full = written[written.size() - 2];
        const Report& empty = written.back();

        ASSERT_EQ(full.size(), 65u);
        ASSERT_EQ(empty.size(), 65u);
        EXPECT_EQ(full[0], 0) << "report ID";
        // Index 0 is the report ID, so a frame offset is written as 1 plus the offset. The command
        // is at offset 1, the payload length at 5, the checksum at 7, the size at 9 and the
        // payload at 17.
        EXPECT_EQ(LoadLe16(&full[1 + 5]), 46) << "payload_len capped";
        // The checksum covers the 46 bytes that are sent, not the 60 that were offered.
        EXPECT_EQ(LoadLe16(&full[1 + 7]), c.withCrc ? Crc16(data.data(), 46) : 0);
        // The last payload byte lies at 17 + 45 = 62. Offset 63, the last of the frame, is not
        // used by the payload and stays zero.
        EXPECT_EQ(full[1 + 17 + 45], data[45]);
        EXPECT_EQ(full[1 + 63], 0);

        EXPECT_EQ(LoadLe16(&empty[1 + 5]), 2) << "payload_len without payload bytes";
        // The length field says 2, but there are no bytes to sum, so the checksum stays at its
        // starting value 0xFFFF.
        EXPECT_EQ(LoadLe16(&empty[1 + 7]), c.withCrc ? 0xFFFF : 0);
        // Only 17 bytes were handed over: behind them the earlier frame's
        // payload is still on the wire, unless the whole frame was sent.
        EXPECT_EQ(empty[1 + 17], c.wholeFrame ? 0 : data[0]);
        EXPECT_EQ(empty[1 + 62], c.wholeFrame ? 0 : data[45]);
    }
}

TEST_F(UpdateProtocolTest, SendersFailWhenTheChannelIsNotOpen)
{
    platform::sys::SilentDebugOutput debugOutput;
    // The gamepad is plugged in, but this channel has neither searched nor opened, so the sends
    // must fail for that reason.
    GamepadChannel closed(channel.backend, debugOutput);
    UpdateProtocol unopened(closed);
    for (const SenderCase& c : SENDERS)
        EXPECT_FALSE((unopened.*c.send)(nullptr, 0, 0, 0, CMD_END_UPDATE, 0)) << c.name;
    EXPECT_FALSE(unopened.EraseBlock(0, 4096));
}

TEST_F(UpdateProtocolTest, ReadDeviceInfoAsksForTwoBytesWhateverItIsGiven)
{
    // Three bytes are offered and two asked for, so the third, 0x77, must not reach the caller's
    // buffer.
    channel.device->ScriptNextReplies({AnswerTo(CMD_DEVICE_INFO, {0x42, 0x1C, 0x77})});
    std::uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_TRUE(protocol.ReadDeviceInfo(out, 2));
    EXPECT_EQ(out[0], 0x42);
    EXPECT_EQ(out[1], 0x1C);
    EXPECT_EQ(out[2], 0xEE) << "only outLength bytes are copied";

    channel.device->ScriptNextReplies({AnswerTo(CMD_DEVICE_INFO)});
    std::uint8_t big[64] = {};
    ASSERT_TRUE(protocol.ReadDeviceInfo(big, 64));
    // Covers both requests. The second was given room for 64 bytes and still has to ask for 2.
    for (const Report& report : Written()) {
        EXPECT_EQ(LoadLe16(&report[1 + 5]), 2) << "payload_len";
        EXPECT_EQ(LoadLe32(&report[1 + 9]), 2u) << "size";
    }
}

TEST_F(UpdateProtocolTest, SingleReadOperationsFailOnAnythingButTheAnswer)
{
    // The one read takes the noise and the exchange fails, with the right answer still queued
    // behind it.
    channel.device->ScriptNextReplies({Noise(), AnswerTo(CMD_FLASH_LAYOUT)});
    std::uint8_t layout[16] = {};
    EXPECT_FALSE(protocol.FlashExchange(CMD_FLASH_LAYOUT, nullptr, 0, 0, 0, layout, 16, 16));
    EXPECT_EQ(Written().size(), 1u) << "never sends again";
    // The answer left unread is dropped before the next request: it is not
    // taken for the answer of the next exchange of that command.
    channel.device->ScriptNextReplies({});
    EXPECT_FALSE(protocol.FlashExchange(CMD_FLASH_LAYOUT, nullptr, 0, 0, 0, layout, 16, 16));
    channel.device->ScriptNextReplies({AnswerTo(CMD_FLASH_LAYOUT)});
    EXPECT_TRUE(protocol.FlashExchange(CMD_FLASH_LAYOUT, nullptr, 0, 0, 0, layout, 16, 16));

    EXPECT_FALSE(protocol.FlashExchange(CMD_SAVE_HEAD, nullptr, 0, 0, 0, nullptr, 0, 0)) << "no answer at all";
    channel.device->ScriptNextReplies({AnswerTo(CMD_SAVE_HEAD)});
    EXPECT_TRUE(protocol.FlashExchange(CMD_SAVE_HEAD, nullptr, 0, 0, 0, nullptr, 0, 0));
    // The last argument of FlashExchange is its pause in milliseconds. The three layout exchanges
    // passed 16 and the two others 0, and a pause of zero still goes through the sleep function,
    // giving five entries.
    EXPECT_EQ(sleeps,
              (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(16), std::chrono::milliseconds(16),
                                                      std::chrono::milliseconds(16), std::chrono::milliseconds(0),
                                                      std::chrono::milliseconds(0)}));
}

TEST_F(UpdateProtocolTest, FlashExchangeCopiesAtMost46AnswerBytes)
{
    std::vector<std::uint8_t> payload(46);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i + 1);
    channel.device->ScriptNextReplies({AnswerTo(CMD_REGION_CRC, payload)});
    std::vector<std::uint8_t> out(60, 0xEE);
    const auto query = RegionQuery{0x2000}.Encode();
    // The buffer has room for 60 bytes, but a frame carries 46, so index 45 holds the last answer
    // byte, 46, and index 46 keeps its 0xEE.
    ASSERT_TRUE(protocol.FlashExchange(CMD_REGION_CRC, query.data(), 12, 0, 12, out.data(), 60, 20));
    EXPECT_EQ(out[45], 46);
    EXPECT_EQ(out[46], 0xEE);
    const Report sent = Written().back();
    EXPECT_EQ(LoadLe32(&sent[1 + 17]), 0x2000u) << "the query is the payload";
    EXPECT_EQ(LoadLe16(&sent[1 + 7]), 0) << "sent without checksum";
}

TEST_F(UpdateProtocolTest, WriteChunkReadsPastAnyOtherReportUpToItsTwentiethRead)
{
    struct Case {
        const char* name;
        ReportBuffer other;
        ExchangeFault fault; // after 20 of them
    };
    const Case cases[] = {
        {"another command's answer", Noise(), ExchangeFault::Unexpected},
        // A report beginning 00 05 01 00 03 00 is no answer to the write.
        {"the write echoed with reply type 1", EchoWithReplyType(CMD_WRITE_DATA, 1), ExchangeFault::NonZeroReplyType},
    };
    const std::uint8_t chunk[3] = {1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t sentBefore = Written().size();
        // Nineteen other reports and then the answer: it arrives at the twentieth read, the last
        // one allowed.
        std::vector<ReportBuffer> answeredLast(WRITE_CHUNK_READS - 1, c.other);
        answeredLast.push_back(AnswerTo(CMD_WRITE_DATA));
        channel.device->ScriptNextReplies(answeredLast);
        EXPECT_TRUE(protocol.WriteChunk(chunk, 0, 3, 3));
        // The reports skipped on the way leave no fault behind once the answer has come.
        EXPECT_EQ(protocol.LastFault(), ExchangeFault::None);

        // One more report in front puts the answer at the twenty-first read, which is not made.
        // The fault then depends on what was read instead.
        std::vector<ReportBuffer> tooLate(WRITE_CHUNK_READS, c.other);
        tooLate.push_back(AnswerTo(CMD_WRITE_DATA));
        channel.device->ScriptNextReplies(tooLate);
        EXPECT_FALSE(protocol.WriteChunk(chunk, 0, 3, 3));
        EXPECT_EQ(protocol.LastFault(), c.fault);
        EXPECT_EQ(Written().size(), sentBefore + 2) << "each chunk went out once";
        // Twenty reads and no more: the answer is still waiting.
        std::array<std::uint8_t, FRAME_SIZE> unread{};
        // Besides proving the count of reads, this takes the leftover answer off the queue before
        // the next row.
        ASSERT_EQ(channel.hid.Receive(unread), ReportRead::Report);
        EXPECT_TRUE(IsReplyTo(unread, CMD_WRITE_DATA));
    }
}

TEST_F(UpdateProtocolTest, EraseBlockSkipsOtherReportsUntilItsAnswer)
{
    // Four reports to pass over before the answer. The reply type 0x8000 has a low byte of zero,
    // so a check that looked at one byte alone would take it for success.
    channel.device->ScriptNextReplies({Noise(), AnswerTo(CMD_WRITE_DATA), EchoWithReplyType(CMD_ERASE_BLOCK, 1),
                                       EchoWithReplyType(CMD_ERASE_BLOCK, 0x8000), AnswerTo(CMD_ERASE_BLOCK)});
    EXPECT_TRUE(protocol.EraseBlock(0x1000, 0x1000));
    EXPECT_EQ(Written().size(), 1u);
}

TEST_F(UpdateProtocolTest, EraseBlockMetOnlyByANonZeroReplyTypeEndsAtItsBound)
{
    protocol.SetSlowAnswerTimeout(std::chrono::milliseconds(30));
    // Forty replies, twice what a write would read. None of them counts as the answer, and none
    // makes the erase go out again.
    channel.device->ScriptNextReplies(
        std::vector<ReportBuffer>(2 * WRITE_CHUNK_READS, EchoWithReplyType(CMD_ERASE_BLOCK, 1)));
    EXPECT_FALSE(protocol.EraseBlock(0, 0x1000));
    EXPECT_EQ(protocol.LastFault(), ExchangeFault::NonZeroReplyType);
    EXPECT_EQ(protocol.LastReplyType(), 1);
    EXPECT_EQ(Written().size(), 1u) << "never sent again";
}

TEST_F(UpdateProtocolTest, EraseBlockEndsAtItsBoundWhenNoAnswerComes)
{
    protocol.SetSlowAnswerTimeout(std::chrono::milliseconds(30));
    channel.device->ScriptNextReplies({Noise()});
    EXPECT_FALSE(protocol.EraseBlock(0, 0x1000));
    EXPECT_EQ(Written().size(), 1u) << "never sent again";
}

TEST_F(UpdateProtocolTest, EraseBlockEndsWhenTheGamepadIsGone)
{
    // The bound is far away: only the failing channel can end the wait.
    protocol.SetSlowAnswerTimeout(std::chrono::hours(1));
    // A single read would also wait far longer than the test should take, so the unplugging has to
    // wake a read already under way.
    channel.hid.SetReadTimeout(60'000);
    channel.device->ScriptNextReplies({});
    // Waits for the request to be on record before unplugging. Done earlier, the send itself could
    // fail and the wait for an answer would not be tested.
    std::thread unplug([this] {
        while (channel.device->Written().empty())
            std::this_thread::yield();
        channel.backend.Unplug(ScriptedChannel::PATH);
    });
    const bool erased = protocol.EraseBlock(0, 0x1000);
    // The thread uses the fixture's channel, so it has to end before the test does.
    unplug.join();
    EXPECT_FALSE(erased);
}

TEST_F(UpdateProtocolTest, SaveHeadSendsOnceAndWaitsPastItsOneReadForAnAnswerThatComesInOrder)
{
    // Bounds the two rows in which no answer comes; the rows with an answer end as soon as it is
    // read.
    protocol.SetSlowAnswerTimeout(std::chrono::milliseconds(30));
    struct Case {
        const char* name;
        std::vector<ReportBuffer> replies;
        bool answered;
        ExchangeFault fault;
    };
    // A wrong report at the first read does not end this operation, unlike a plain FlashExchange.
    // With a late region answer in front, the first read takes that one and the wait that follows
    // finds the answer to CMD_SAVE_HEAD.
    const Case cases[] = {
        {"answered at the one read", {AnswerTo(CMD_SAVE_HEAD)}, true, ExchangeFault::None},
        {"answered after an earlier command's late answer",
         {AnswerTo(CMD_REGION_CRC), AnswerTo(CMD_SAVE_HEAD)},
         true,
         ExchangeFault::None},
        {"answered past other reports",
         {Noise(), EchoWithReplyType(CMD_SAVE_HEAD, 1), Noise(), AnswerTo(CMD_SAVE_HEAD)},
         true,
         ExchangeFault::None},
        {"never answered", {}, false, ExchangeFault::Silent},
        {"met by a non-zero reply type only",
         {EchoWithReplyType(CMD_SAVE_HEAD, 1)},
         false,
         ExchangeFault::NonZeroReplyType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each row, because the written reports add up over the whole test.
        const std::size_t sentBefore = Written().size();
        channel.device->ScriptNextReplies(c.replies);
        EXPECT_EQ(protocol.SaveHead(), c.answered);
        EXPECT_EQ(protocol.LastFault(), c.fault);
        ASSERT_EQ(Written().size(), sentBefore + 1) << "sent once, whatever came";
        EXPECT_EQ(LoadLe16(&Written().back()[1 + 1]), CMD_SAVE_HEAD);
    }
}

TEST_F(UpdateProtocolTest, OperationsTellWhyTheAnswerDidNotCome)
{
    protocol.SetSlowAnswerTimeout(std::chrono::milliseconds(30));
    const std::uint8_t chunk[3] = {1, 2, 3};
    const auto erase = [this] { return protocol.EraseBlock(0, 0x1000); };
    const auto write = [&] { return protocol.WriteChunk(chunk, 0, 3, 3); };
    // Passes no output buffer and a length of zero, so the outcome rests on the reply's header
    // alone.
    const auto layout = [this] { return protocol.FlashExchange(CMD_FLASH_LAYOUT, nullptr, 0, 0, 0, nullptr, 0, 0); };
    struct Case {
        const char* name;
        std::function<bool()> operation;
        std::vector<ReportBuffer> replies;
        ExchangeFault fault;
        // Defaults to zero so that rows with another fault can leave it out.
        std::uint16_t replyType = 0; // with NonZeroReplyType
    };
    // A non-zero reply type to the own command outranks other reports, and the first one seen is
    // kept. The write that meets noise, type 2, noise and type 1 ends with NonZeroReplyType and 2.
    // The same kind of reply to another command is just Unexpected, and Silent means that no
    // report came at all.
    const Case cases[] = {
        {"erase answered", erase, {Noise(), AnswerTo(CMD_ERASE_BLOCK)}, ExchangeFault::None},
        {"erase answered past a non-zero reply type",
         erase,
         {EchoWithReplyType(CMD_ERASE_BLOCK, 1), AnswerTo(CMD_ERASE_BLOCK)},
         ExchangeFault::None},
        {"erase met by silence", erase, {}, ExchangeFault::Silent},
        {"erase met by other reports only", erase, {Noise(), Noise()}, ExchangeFault::Unexpected},
        {"erase met by a non-zero reply type only",
         erase,
         {EchoWithReplyType(CMD_ERASE_BLOCK, 3)},
         ExchangeFault::NonZeroReplyType,
         3},
        {"write answered past a non-zero reply type",
         write,
         {Noise(), EchoWithReplyType(CMD_WRITE_DATA, 1), AnswerTo(CMD_WRITE_DATA)},
         ExchangeFault::None},
        {"write: the first non-zero reply type seen is the one told",
         write,
         {Noise(), EchoWithReplyType(CMD_WRITE_DATA, 2), Noise(), EchoWithReplyType(CMD_WRITE_DATA, 1)},
         ExchangeFault::NonZeroReplyType,
         2},
        {"write met by silence", write, {}, ExchangeFault::Silent},
        {"write met by another command's non-zero reply type",
         write,
         {EchoWithReplyType(CMD_ERASE_BLOCK, 1)},
         ExchangeFault::Unexpected},
        {"layout met by a non-zero reply type",
         layout,
         {EchoWithReplyType(CMD_FLASH_LAYOUT, 1)},
         ExchangeFault::NonZeroReplyType,
         1},
        {"layout met by garbage", layout, {Noise()}, ExchangeFault::Unexpected},
    };
    // Reads until a read brings no report, so that replies a row left behind cannot be mistaken
    // for those of the next. The fixture's short read timeout keeps this quick.
    const auto drainUnread = [this] {
        std::array<std::uint8_t, FRAME_SIZE> report{};
        while (channel.hid.Receive(report) == ReportRead::Report) {
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel.device->ScriptNextReplies(c.replies);
        // Success and fault have to agree: an operation returns true exactly when it leaves no
        // fault.
        EXPECT_EQ(c.operation(), c.fault == ExchangeFault::None);
        EXPECT_EQ(protocol.LastFault(), c.fault);
        // The reply type is compared just for this fault; for the others the rows say nothing
        // about it.
        if (c.fault == ExchangeFault::NonZeroReplyType) {
            EXPECT_EQ(protocol.LastReplyType(), c.replyType);
        }
        drainUnread();
    }
}

TEST_F(UpdateProtocolTest, AFailedChannelEndsAWriteAtOnce)
{
    channel.hid.SetReadTimeout(60'000); // only the failing channel can end the reads
    channel.device->ScriptNextReplies({});
    channel.backend.Unplug(ScriptedChannel::PATH);
    const std::uint8_t chunk[3] = {1, 2, 3};
    EXPECT_FALSE(protocol.WriteChunk(chunk, 0, 3, 3));
    // Lost is kept apart from Silent: here the gamepad has gone, while Silent means a channel that
    // still works but brought no answer.
    EXPECT_EQ(protocol.LastFault(), ExchangeFault::Lost);
    // An erase on the same dead channel must end the same way, though its time bound was left at
    // the default.
    EXPECT_FALSE(protocol.EraseBlock(0, 0x1000));
    EXPECT_EQ(protocol.LastFault(), ExchangeFault::Lost);
}

TEST_F(UpdateProtocolTest, EndUpdatePausesBeforeItSendsAnything)
{
    channel.device->ScriptNextReplies({AnswerTo(CMD_END_UPDATE)});
    EXPECT_TRUE(protocol.EndUpdate());
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0], END_UPDATE_PAUSE);
    // Entries match the pauses by index, so a zero here means that no report had been written when
    // the pause began. Had the request gone out first, it would be 1.
    EXPECT_EQ(sentBeforeSleep[0], 0u);
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(LoadLe16(&Written()[0][1 + 1]), CMD_END_UPDATE);
}

} // namespace
} // namespace update
