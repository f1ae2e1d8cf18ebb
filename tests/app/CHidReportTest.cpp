/*
 * Checks what ReadReport returns and copies in each outcome, and which bytes the two write methods
 * send. WriteReport copies its data behind a zero report id into a 65-byte buffer shared by the
 * whole process and sends all of it, so the tail of an earlier, longer write goes out again, even
 * through another channel. WriteReportEx sends the id and the given bytes alone. A test that looks
 * at the tail therefore has to write it first.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ScriptedChannel.h"
#include "app/CHid.h"

namespace {

// The dialog's channel: its buffers are the process-wide ones.
using ScriptedDialogChannel = BasicScriptedChannel<CHid>;

using platform::hid::ReportBuffer;

TEST(CHidReports, ReadBeforeAnyOpeningIsNotOpenAndCopiesNothing)
{
    platform::hid::emulated::EmulatedHidBackend backend;
    platform::sys::SilentDebugOutput debugOutput;
    CHid hid(backend, debugOutput);
    std::uint8_t data[64];
    std::fill(std::begin(data), std::end(data), 0xEE);
    EXPECT_EQ(hid.ReadReport(data, 64), READ_REPORT_NOT_OPEN);
    EXPECT_EQ(data[0], 0xEE);
}

TEST(CHidReports, ReadHandsOnTheDataWithoutTheReportId)
{
    ScriptedDialogChannel channel;
    // Byte 0 is the report id, so incoming[i + 1] ends up in data[i]: the 0x05 at index 2 comes
    // out at 1, and the last byte, at index 64, comes out at 63.
    ReportBuffer incoming{0x00, 0x00, 0x05, 0x00, 0x00, 0xC1, 0x00};
    incoming[64] = 0x99;
    // One copy for each of the two reads below.
    channel.device->ScriptNextReplies({incoming, incoming});
    channel.hid.WriteReport(nullptr, 0);

    std::uint8_t data[64] = {};
    ASSERT_EQ(channel.hid.ReadReport(data, 64), READ_REPORT_OK);
    EXPECT_EQ((std::vector<std::uint8_t>(data, data + 6)),
              (std::vector<std::uint8_t>{0x00, 0x05, 0x00, 0x00, 0xC1, 0x00}));
    EXPECT_EQ(data[63], 0x99);

    std::uint8_t untouched = 0xEE;
    EXPECT_EQ(channel.hid.ReadReport(&untouched, 0), READ_REPORT_OK) << "length 0 still takes a report";
    EXPECT_EQ(untouched, 0xEE);
}

TEST(CHidReports, NoReportInTimeIsATimeoutThatLeavesTheDestination)
{
    ScriptedDialogChannel channel;
    channel.hid.SetReadTimeout(1);
    std::uint8_t data[64];
    std::fill(std::begin(data), std::end(data), 0xEE);
    EXPECT_EQ(channel.hid.ReadReport(data, 64), READ_REPORT_TIMEOUT);
    EXPECT_EQ(data[0], 0xEE);
}

TEST(CHidReports, AGamepadRemovedDuringAReadFailsTheReadAndLaterWrites)
{
    ScriptedDialogChannel channel;
    // A minute is long enough that the removal, not the timeout, ends the read. The thread may
    // also unplug before the read has begun to wait; the result has to be the same.
    channel.hid.SetReadTimeout(60'000);
    std::thread unplug([&] { channel.backend.Unplug(ScriptedDialogChannel::PATH); });
    std::uint8_t data[64] = {};
    const std::uint32_t result = channel.hid.ReadReport(data, 64);
    unplug.join();
    EXPECT_EQ(result, READ_REPORT_FAILED);
    EXPECT_EQ(channel.hid.WriteReport(data, 17), 0);
    EXPECT_TRUE(channel.hid.IsWriteOpen()) << "the handles stay until they are replaced or closed";
}

TEST(CHidReports, WriteReportSendsTheWholeSharedBufferWithItsTail)
{
    ScriptedDialogChannel channel;
    std::uint8_t longer[49];
    std::uint8_t shorter[17];
    std::fill(std::begin(longer), std::end(longer), 0xAB);
    std::fill(std::begin(shorter), std::end(shorter), 0x11);
    // The longer write has to come first, or there would be no old tail for the shorter one to
    // leave in place.
    ASSERT_EQ(channel.hid.WriteReport(longer, 49), 1);
    ASSERT_EQ(channel.hid.WriteReport(shorter, 17), 1);
    ASSERT_EQ(channel.hid.WriteReport(nullptr, 0), 1);

    const auto written = channel.device->Written();
    ASSERT_EQ(written.size(), 3u);
    for (const auto& report : written)
        EXPECT_EQ(report.size(), 65u);
    // Behind the id, the 17 bytes fill indexes 1 to 17; 18 to 49 still hold 0xAB from the 49-byte
    // write.
    const auto& second = written[1];
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[17], 0x11);
    EXPECT_EQ(second[18], 0xAB);
    EXPECT_EQ(second[49], 0xAB);
    EXPECT_EQ(written[2], second) << "length 0 sends what the buffer holds";
}

TEST(CHidReports, WriteReportBeforeOpeningStillFillsTheSharedBuffer)
{
    platform::hid::emulated::EmulatedHidBackend backend;
    platform::sys::SilentDebugOutput debugOutput;
    CHid unopened(backend, debugOutput);
    std::uint8_t marker[40];
    std::fill(std::begin(marker), std::end(marker), 0x5C);
    // The result is 0, but the 40 bytes already stand at indexes 1 to 40 of the shared buffer.
    EXPECT_EQ(unopened.WriteReport(marker, 40), 0);

    ScriptedDialogChannel channel;
    const std::uint8_t shortData[17] = {};
    ASSERT_EQ(channel.hid.WriteReport(shortData, 17), 1);
    // The 17-byte write reaches index 17 at most, so index 40 still shows the other channel's
    // marker.
    EXPECT_EQ(channel.device->Written().back()[40], 0x5C);
}

TEST(CHidReports, WriteReportExSendsExactlyTheGivenBytes)
{
    ScriptedDialogChannel channel;
    std::uint8_t data[64];
    std::fill(std::begin(data), std::end(data), 0x42);
    ASSERT_EQ(channel.hid.WriteReportEx(data, 0, 64), 1);
    ASSERT_EQ(channel.hid.WriteReportEx(data, 0, 10), 1);
    const auto written = channel.device->Written();
    // The id adds one byte: 64 become 65 and 10 become 11, with no tail from the longer report
    // before.
    EXPECT_EQ(written[0].size(), 65u);
    EXPECT_EQ(written[1].size(), 11u);
    EXPECT_EQ(written[1][0], 0);
    EXPECT_EQ(written[1][10], 0x42);
}

} // namespace
