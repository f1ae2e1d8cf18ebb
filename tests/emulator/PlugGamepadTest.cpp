#include <gtest/gtest.h>

#include "GamepadRequests.h"
#include "emulator/PlugGamepad.h"

namespace emulator {
namespace {

using namespace emulator::test;
using platform::hid::Access;
using platform::hid::DeviceIds;
using platform::hid::ReadOutcome;
using platform::hid::ReportBuffer;
using platform::hid::emulated::EmulatedHidBackend;

constexpr std::uint32_t READ_TIMEOUT_MS = 2000;

TEST(PlugGamepad, ShowsUpWithTheGamepadsIdsAndAnswers)
{
    EmulatedHidBackend backend;
    EmulatorSettings settings;
    settings.model = 0x2A01;
    const auto gamepad = PlugGamepad(backend, settings);

    const auto interfaces = backend.ListInterfaces();
    ASSERT_EQ(interfaces.size(), 1u);
    EXPECT_EQ(interfaces.front().path, DEFAULT_GAMEPAD_PATH);
    EXPECT_EQ(interfaces.front().knownIds, (DeviceIds{GAMEPAD_VENDOR_ID, GAMEPAD_PRODUCT_ID}));
    EXPECT_EQ(gamepad->Settings().model, 0x2A01);

    auto opened = backend.Open(DEFAULT_GAMEPAD_PATH, Access::ReadWrite);
    ASSERT_TRUE(opened.handle);
    ASSERT_TRUE(opened.handle->Write(ReportOf(Request(CMD_DEVICE_INFO))));
    ReportBuffer report{};
    ASSERT_EQ(opened.handle->Read(report, READ_TIMEOUT_MS), ReadOutcome::Report);
    const FrameBytes reply = DataOf(report);
    EXPECT_TRUE(IsReplyTo(reply, CMD_DEVICE_INFO));
    EXPECT_EQ(PayloadOf(reply, 2), (std::vector<std::uint8_t>{0x01, 0x2A}));
    EXPECT_EQ(gamepad->FramesReceived(CMD_DEVICE_INFO), 1u);
}

TEST(PlugGamepad, LeavesTheBusAfterEndUpdate)
{
    EmulatedHidBackend backend;
    const auto gamepad = PlugGamepad(backend, EmulatorSettings{}, "emulated/second-gamepad");
    auto opened = backend.Open("emulated/second-gamepad", Access::ReadWrite);
    ASSERT_TRUE(opened.handle);
    ASSERT_TRUE(opened.handle->Write(ReportOf(Request(CMD_END_UPDATE))));
    ReportBuffer report{};
    ASSERT_EQ(opened.handle->Read(report, READ_TIMEOUT_MS), ReadOutcome::Report);
    EXPECT_TRUE(IsReplyTo(DataOf(report), CMD_END_UPDATE));
    backend.WaitForDeliveries();
    EXPECT_FALSE(backend.IsPresent("emulated/second-gamepad"));
    EXPECT_TRUE(gamepad->HasLeft());
}

} // namespace
} // namespace emulator
