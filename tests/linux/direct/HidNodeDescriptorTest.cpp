/*
 * Asks a FUSE-backed hidraw node the queries a HID stack would send, and checks the answers
 * against the gamepad's report descriptor and the node's name. SetUp starts the node over a
 * scripted device inside a private mount namespace and opens it once; most tests then issue raw
 * ioctls on that descriptor. One test goes through LinuxHidBackend instead, so the report lengths
 * are checked both by parsing the descriptor and through an opened handle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <sys/ioctl.h>

#include "FuseHidNode.h"
#include "GamepadReportDescriptor.h"
#include "PlumbingSkip.h"
#include "PrivateMountNamespace.h"
#include "ScriptedDevice.h"
#include "platform/hid/ReportDescriptor.h"
#include "platform/hid/linux/LinuxHidBackend.h"
#include "update/GamepadChannel.h"

namespace {

using platform::hid::hidraw::UniqueFd;

// The ioctls a HID stack asks a hidraw node before it makes a device of it
// (Wine's winebus.sys among them).
class HidNodeDescriptor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = FuseUnavailableReason(); !reason.empty())
            SKIP_WITHOUT_PLUMBING(reason);
        ASSERT_EQ(EnterPrivateMountNamespace(), "");
        FuseHidNodeStart started = FuseHidNode::Start(std::make_shared<ScriptedDevice>(),
                                                      {update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID});
        ASSERT_TRUE(started.node) << started.error;
        node = std::move(started.node);
        file.emplace(::open(node->Path().c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_TRUE(file->IsValid()) << std::strerror(errno);
    }

    std::vector<std::uint8_t> AskDescriptor()
    {
        int size = 0;
        EXPECT_EQ(::ioctl(file->Get(), HIDIOCGRDESCSIZE, &size), 0) << std::strerror(errno);
        hidraw_report_descriptor descriptor{};
        // The request takes the buffer size from the caller, so the size just learned must be
        // stored before the call; left at 0 it would ask for no bytes.
        descriptor.size = static_cast<std::uint32_t>(size);
        EXPECT_EQ(::ioctl(file->Get(), HIDIOCGRDESC, &descriptor), 0) << std::strerror(errno);
        EXPECT_EQ(descriptor.size, static_cast<std::uint32_t>(size));
        // Copies only the bytes in use, since value is a fixed array of the largest size.
        return {descriptor.value, descriptor.value + size};
    }

    std::unique_ptr<FuseHidNode> node;
    // Declared after node, so it is destroyed first: the descriptor is closed before the node goes
    // away.
    std::optional<UniqueFd> file;
};

TEST_F(HidNodeDescriptor, TheNodeHandsOverTheGamepadsReportDescriptor)
{
    const auto descriptor = GamepadReportDescriptor();
    EXPECT_EQ(AskDescriptor(), std::vector<std::uint8_t>(descriptor.begin(), descriptor.end()));
}

TEST_F(HidNodeDescriptor, TheDescriptorDeclaresOneUnnumbered64ByteReportEachWayOnAVendorPage)
{
    const std::vector<std::uint8_t> descriptor = AskDescriptor();
    const std::vector<std::uint8_t> vendorUsagePage{0x06, 0x00, 0xFF};
    EXPECT_TRUE(std::equal(vendorUsagePage.begin(), vendorUsagePage.end(), descriptor.begin()));
    const auto layout = platform::hid::ParseReportDescriptor(descriptor);
    ASSERT_TRUE(layout);
    // The lengths count a leading report ID byte even though the report is unnumbered: 1 + 64 =
    // 65.
    EXPECT_EQ(layout->lengths, (platform::hid::ReportLengths{65, 65}));
    EXPECT_FALSE(layout->numbered);
}

TEST_F(HidNodeDescriptor, AHidrawHandleTellsTheReportLengthsOfTheNodesDescriptor)
{
    platform::hid::hidraw::LinuxHidBackend backend;
    const platform::hid::OpenResult opened = backend.Open(node->Path(), platform::hid::Access::ReadWrite);
    ASSERT_TRUE(opened.handle);
    EXPECT_EQ(opened.handle->Lengths(), (platform::hid::ReportLengths{65, 65}));
}

TEST_F(HidNodeDescriptor, TheNodeTellsItsNameCutToTheBuffer)
{
    char name[64];
    // The filler makes a missing terminator visible to the string comparison below. The ioctl
    // returns the bytes copied, and sizeof NAME includes the closing NUL.
    std::memset(name, 'x', sizeof name);
    ASSERT_EQ(::ioctl(file->Get(), HIDIOCGRAWNAME(sizeof name), name), static_cast<int>(sizeof HidNodeDevice::NAME));
    EXPECT_STREQ(name, HidNodeDevice::NAME);

    char shortName[4];
    ASSERT_EQ(::ioctl(file->Get(), HIDIOCGRAWNAME(sizeof shortName), shortName), 4);
    // Four bytes fill the buffer with no room promised for a NUL, so both sides are compared by
    // length.
    EXPECT_EQ(std::string(shortName, 4), std::string(HidNodeDevice::NAME, 4));
}

TEST_F(HidNodeDescriptor, InputDeviceQueriesAreNotForAHidrawNode)
{
    unsigned long eventTypes = 0;
    EXPECT_EQ(::ioctl(file->Get(), EVIOCGBIT(0, sizeof eventTypes), &eventTypes), -1);
    EXPECT_EQ(errno, ENOTTY);
}

} // namespace
