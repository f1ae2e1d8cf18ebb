/*
 * Checks that two channels in one process share neither output buffer, reply buffer nor the flag
 * for a found gamepad. Each test works on one channel and then looks at the other for traces.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptedChannel.h"

namespace {

TEST(GamepadChannels, EachChannelKeepsItsOwnOutputTail)
{
    ScriptedChannel first;
    ScriptedChannel second;
    std::uint8_t longer[49];
    std::fill(std::begin(longer), std::end(longer), 0xAB);
    const std::uint8_t shorter[17] = {};
    ASSERT_EQ(first.hid.WriteReport(longer, 49), 1);
    ASSERT_EQ(second.hid.WriteReport(shorter, 17), 1);
    // This replaces data bytes 1 to 17 of the first channel's report; byte 49, the last of the
    // longer write, must keep its 0xAB.
    ASSERT_EQ(first.hid.WriteReport(shorter, 17), 1);

    const auto secondWire = second.device->Written().back();
    EXPECT_TRUE(std::all_of(secondWire.begin(), secondWire.end(), [](std::uint8_t b) { return b == 0; }))
        << "nothing the first channel wrote reaches the second's tail";
    EXPECT_EQ(first.device->Written().back()[49], 0xAB) << "the first channel's own tail carries over";
    EXPECT_EQ(first.hid.OutReport()[49], 0xAB);
}

TEST(GamepadChannels, EachChannelReadsIntoItsOwnReplyBuffer)
{
    ScriptedChannel first;
    ScriptedChannel second;
    platform::hid::ReportBuffer reply{};
    // Index 0 is the report ID, which InReport leaves out, so this byte turns up at index 1 there.
    reply[2] = 0x05;
    first.device->ScriptNextReplies({reply});
    ASSERT_EQ(first.hid.WriteReport(nullptr, 0), 1);
    ASSERT_EQ(first.hid.ReadReport(first.hid.InReport().data(), 64), READ_REPORT_OK);
    EXPECT_EQ(first.hid.InReport()[1], 0x05);
    EXPECT_EQ(second.hid.InReport(), ReportData{});
}

TEST(GamepadChannels, FindingTheGamepadSetsOnlyThatChannelsModelFlag)
{
    ScriptedChannel found;
    // A backend with nothing plugged in, so the search has to fail while the other channel has its
    // gamepad.
    platform::hid::emulated::EmulatedHidBackend empty;
    platform::sys::SilentDebugOutput debugOutput;
    GamepadChannel searching(empty, debugOutput);
    EXPECT_TRUE(found.hid.IsTargetModel());
    EXPECT_EQ(searching.FindDevice(), 0);
    EXPECT_FALSE(searching.IsTargetModel());
}

} // namespace
