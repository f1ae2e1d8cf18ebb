/*
 * Drives LinuxHidBackend handles against a FUSE node whose far side is a ScriptedDevice. A test
 * scripts replies, writes an output report to set them off, and reads them back through a handle;
 * the device's record of writes shows what arrived. The fixture shares the device with the node,
 * so a test can stall it or inspect it while the node runs. Replies must be scripted before the
 * write that triggers them, and reading handles are opened before that write. The later tests
 * unplug the node and check what waiting, queued and new operations return.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "FuseHidNode.h"
#include "PlumbingSkip.h"
#include "PrivateMountNamespace.h"
#include "ScriptedDevice.h"
#include "platform/hid/linux/LinuxHidBackend.h"
#include "platform/hid/linux/UniqueFd.h"
#include "update/GamepadChannel.h"

namespace platform::hid::hidraw {
namespace {

// Long enough never to be reached when a report or a failure is due.
constexpr std::uint32_t PATIENT_MS = 10000;
// Waited out in full wherever no report is expected, so it adds directly to the running time of
// those tests.
constexpr std::uint32_t SHORT_MS = 20;

using Report = ScriptedDevice::Report;

// An output report: report ID 0, then 64 distinct data bytes.
Report OutputReport(std::uint8_t seed)
{
    Report report(REPORT_BYTES, 0);
    // The cast wraps modulo 256, and 64 consecutive values stay distinct. Seed 0x40 gives 0x41 at
    // byte 1 and 0x80 at byte 64.
    for (std::size_t i = 1; i < report.size(); ++i)
        report[i] = static_cast<std::uint8_t>(seed + i);
    return report;
}

// An input report as the channel expects it: report ID 0 first.
ReportBuffer InputReportWith(std::uint8_t seed)
{
    ReportBuffer report{};
    // XOR with a fixed seed maps distinct indices to distinct bytes. Seed 0x10 gives 0x11 at byte
    // 1, 0x00 at byte 16 and 0x50 at byte 64.
    for (std::size_t i = 1; i < report.size(); ++i)
        report[i] = static_cast<std::uint8_t>(seed ^ i);
    return report;
}

class HidrawOverFuse : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = FuseUnavailableReason(); !reason.empty())
            SKIP_WITHOUT_PLUMBING(reason);
        ASSERT_EQ(EnterPrivateMountNamespace(), "");
        FuseHidNodeStart started = FuseHidNode::Start(device, {update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID});
        ASSERT_TRUE(started.node) << started.error;
        node = std::move(started.node);
    }

    std::unique_ptr<HidHandle> OpenNode(Access access)
    {
        OpenResult opened = backend.Open(node->Path(), access);
        // ASSERT macros need a function returning void, so a failed open is only recorded here and
        // the handle is returned as it came.
        EXPECT_EQ(opened.error, OpenError::None);
        return std::move(opened.handle);
    }

    std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();
    LinuxHidBackend backend;
    // Declared last and so destroyed first, while the fixture still holds the device.
    std::unique_ptr<FuseHidNode> node;
};

// The probe's single read-write handle, and the channel's write-only and
// read-only pair.
struct HandleCase {
    const char* name;
    Access writer;
    Access reader; // ReadWrite here: the writer reads too
};

const HandleCase HANDLE_CASES[] = {
    {"one read-write handle", Access::ReadWrite, Access::ReadWrite},
    {"write-only and read-only handles", Access::WriteOnly, Access::ReadOnly},
};

TEST_F(HidrawOverFuse, OneWriteIsOneOutputReportAndEachReadOneInputReport)
{
    for (const HandleCase& c : HANDLE_CASES) {
        SCOPED_TRACE(c.name);
        const auto writer = OpenNode(c.writer);
        ASSERT_TRUE(writer);
        // Null means that the writer's own handle does the reading. A separate reader is opened
        // before the write, so it is there when the replies are sent.
        const auto separateReader = c.reader == Access::ReadWrite ? nullptr : OpenNode(c.reader);
        HidHandle& reader = separateReader ? *separateReader : *writer;

        const std::vector<ReportBuffer> replies{InputReportWith(0x10), InputReportWith(0x20), InputReportWith(0x30)};
        device->ScriptNextReplies(replies);
        const Report request = OutputReport(0x40);
        ASSERT_TRUE(writer->Write(request));
        EXPECT_EQ(device->Written().back(), request);

        for (const ReportBuffer& expected : replies) {
            ReportBuffer report{};
            ASSERT_EQ(reader.Read(report, PATIENT_MS), ReadOutcome::Report);
            EXPECT_EQ(report, expected);
        }
        ReportBuffer report{};
        // The three replies are used up, so a further read must find nothing: no reply came twice.
        EXPECT_EQ(reader.Read(report, SHORT_MS), ReadOutcome::TimedOut);
    }
    // The device lives through both cases, so its record holds one write for each; the reads added
    // none.
    EXPECT_EQ(device->Written().size(), std::size(HANDLE_CASES));
}

TEST_F(HidrawOverFuse, AWriteReachesTheDeviceCutAsHidrawCutsIt)
{
    const UniqueFd file(::open(node->Path().c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(file.IsValid());
    // Calls write() directly, past the backend, so that the byte counts and errno can be checked.
    const auto write = [&file](const Report& bytes) { return ::write(file.Get(), bytes.data(), bytes.size()); };
    const Report whole = OutputReport(1);
    Report numbered = whole;
    numbered[0] = 7;

    EXPECT_EQ(write(whole), 65);
    EXPECT_EQ(write(Report(whole.begin(), whole.begin() + 64)), 64);
    EXPECT_EQ(write(numbered), 65);
    // A report ID with no data behind it is refused, and leaves no entry in the device's record.
    EXPECT_EQ(write(Report{0}), -1);
    EXPECT_EQ(errno, EINVAL);

    // Behind report ID 0 each: a first byte other than 0 goes as data, the
    // bytes in 64-byte transfers.
    Report numberedFirst{0};
    // The 65 bytes beginning with 7 are all data, so they go as 64 + 1: first the 7 with bytes 1
    // to 63, then byte 64 alone, which is 1 + 64 = 65.
    numberedFirst.insert(numberedFirst.end(), numbered.begin(), numbered.begin() + 64);
    const std::vector<Report> received{
        whole,                                     // the report ID stripped: the 64 data bytes
        Report(whole.begin(), whole.begin() + 64), // 63 data bytes
        numberedFirst,
        Report{0, whole[64]},
    };
    EXPECT_EQ(device->Written(), received);
}

TEST_F(HidrawOverFuse, AWriteTheDeviceDoesNotTakeFailsOnceItsBoundHasPassed)
{
    const auto writer = OpenNode(Access::WriteOnly);
    ASSERT_TRUE(writer->Write(OutputReport(1)));
    device->Stall();
    EXPECT_FALSE(writer->Write(OutputReport(2)));
    // The first write shows that the handle worked before the stall; the second must leave no
    // trace on the device.
    EXPECT_EQ(device->Written(), std::vector<Report>{OutputReport(1)});
}

TEST_F(HidrawOverFuse, DiscardingInputDropsTheReportsQueuedForThatHandleOnly)
{
    const auto writer = OpenNode(Access::WriteOnly);
    const auto reader = OpenNode(Access::ReadOnly);
    const auto other = OpenNode(Access::ReadOnly);
    device->ScriptNextReplies({InputReportWith(1), InputReportWith(2)});
    // One write releases both scripted replies, and each open reader gets its own copy of them.
    ASSERT_TRUE(writer->Write(OutputReport(1)));
    ReportBuffer report{};
    ASSERT_EQ(other->Read(report, PATIENT_MS), ReadOutcome::Report) << "both reports are queued by now";
    reader->DiscardInput();
    EXPECT_EQ(reader->Read(report, SHORT_MS), ReadOutcome::TimedOut);
    // The second report is still queued here, although the same report was discarded from the
    // other handle.
    ASSERT_EQ(other->Read(report, PATIENT_MS), ReadOutcome::Report);
    EXPECT_EQ(report, InputReportWith(2));
}

TEST_F(HidrawOverFuse, AReadThatTimesOutLeavesTheBufferAlone)
{
    const auto reader = OpenNode(Access::ReadOnly);
    ASSERT_TRUE(reader);
    ReportBuffer untouched;
    // A nonzero fill, so that a read which cleared the buffer before waiting would be caught.
    untouched.fill(0xAA);
    ReportBuffer report = untouched;
    EXPECT_EQ(reader->Read(report, SHORT_MS), ReadOutcome::TimedOut);
    EXPECT_EQ(report, untouched);
}

TEST_F(HidrawOverFuse, EveryHandleTellsTheDevicesIds)
{
    for (const Access access : {Access::ReadWrite, Access::WriteOnly, Access::ReadOnly}) {
        SCOPED_TRACE(static_cast<int>(access));
        const auto handle = OpenNode(access);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->Ids(), (DeviceIds{update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID}));
    }
}

TEST_F(HidrawOverFuse, UnplugWhileAReadWaitsForTheAnswerFailsEverythingAtOnce)
{
    const auto writer = OpenNode(Access::WriteOnly);
    const auto reader = OpenNode(Access::ReadOnly);
    ASSERT_TRUE(writer && reader);
    ASSERT_TRUE(writer->Write(OutputReport(1))); // nothing scripted: no answer comes

    // Taken before the read starts, so that the wait below is for this read's poll and not for an
    // earlier one.
    const int pollWaitsBefore = node->PollWaits();
    auto pendingRead = std::async(std::launch::async, [&] {
        ReportBuffer report{};
        return reader->Read(report, PATIENT_MS);
    });
    // Without this the unplug could come before the read has begun to wait, and the test would no
    // longer cover ending a wait.
    node->WaitForPollWaits(pollWaitsBefore + 1);
    node->Unplug();
    // Failed, not TimedOut: the unplug ended the wait.
    EXPECT_EQ(pendingRead.get(), ReadOutcome::Failed);

    ReportBuffer report{};
    EXPECT_EQ(reader->Read(report, PATIENT_MS), ReadOutcome::Failed);
    EXPECT_FALSE(writer->Write(OutputReport(2)));
    EXPECT_EQ(writer->Ids(), std::nullopt);
    EXPECT_EQ(backend.Open(node->Path(), Access::ReadWrite).error, OpenError::NotFound);
    // Only the write before the unplug was recorded.
    EXPECT_EQ(device->Written().size(), 1u);
}

TEST_F(HidrawOverFuse, ReportsTheDeviceSentBeforeItLeftAreStillReadThenReadsFail)
{
    const auto writer = OpenNode(Access::WriteOnly);
    const auto reader = OpenNode(Access::ReadOnly);
    ASSERT_TRUE(writer && reader);
    device->ScriptNextReplies({InputReportWith(0x55)});
    ASSERT_TRUE(writer->Write(OutputReport(1)));
    // The reply is already queued when the write returns. The unplug must not drop it: the queue
    // is read out first, and only then does a read fail.
    node->Unplug();

    ReportBuffer report{};
    ASSERT_EQ(reader->Read(report, PATIENT_MS), ReadOutcome::Report);
    EXPECT_EQ(report, InputReportWith(0x55));
    EXPECT_EQ(reader->Read(report, PATIENT_MS), ReadOutcome::Failed);
}

} // namespace
} // namespace platform::hid::hidraw
