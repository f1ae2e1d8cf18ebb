#include <gtest/gtest.h>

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
#include "update/GamepadChannel.h"

namespace {

using platform::hid::hidraw::UniqueFd;

// What a report descriptor declares, as far as a HID stack building a device
// from it cares here.
struct DeclaredReports {
    std::uint32_t usagePage = 0; // of the first collection
    std::uint32_t inputBits = 0;
    std::uint32_t outputBits = 0;
    bool numbered = false; // a Report ID item is present
};

// Walks the short items of a descriptor, keeping the global report size and
// count that each Input and Output item uses.
DeclaredReports ReadDeclaredReports(const std::vector<std::uint8_t>& descriptor)
{
    DeclaredReports declared;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    for (std::size_t at = 0; at < descriptor.size();) {
        const std::uint8_t prefix = descriptor[at];
        const std::size_t dataBytes = (prefix & 3) == 3 ? 4 : prefix & 3;
        std::uint32_t data = 0;
        for (std::size_t i = 0; i < dataBytes && at + 1 + i < descriptor.size(); ++i)
            data |= static_cast<std::uint32_t>(descriptor[at + 1 + i]) << (8 * i);
        switch (prefix & 0xFC) {
        case 0x04: // Usage Page
            if (declared.usagePage == 0)
                declared.usagePage = data;
            break;
        case 0x74:
            reportSize = data;
            break;
        case 0x94:
            reportCount = data;
            break;
        case 0x84:
            declared.numbered = true;
            break;
        case 0x80:
            declared.inputBits += reportSize * reportCount;
            break;
        case 0x90:
            declared.outputBits += reportSize * reportCount;
            break;
        default:
            break;
        }
        at += 1 + dataBytes;
    }
    return declared;
}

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
        descriptor.size = static_cast<std::uint32_t>(size);
        EXPECT_EQ(::ioctl(file->Get(), HIDIOCGRDESC, &descriptor), 0) << std::strerror(errno);
        EXPECT_EQ(descriptor.size, static_cast<std::uint32_t>(size));
        return {descriptor.value, descriptor.value + size};
    }

    std::unique_ptr<FuseHidNode> node;
    std::optional<UniqueFd> file;
};

TEST_F(HidNodeDescriptor, TheNodeHandsOverTheGamepadsReportDescriptor)
{
    const auto descriptor = GamepadReportDescriptor();
    EXPECT_EQ(AskDescriptor(), std::vector<std::uint8_t>(descriptor.begin(), descriptor.end()));
}

TEST_F(HidNodeDescriptor, TheDescriptorDeclaresOneUnnumbered64ByteReportEachWayOnAVendorPage)
{
    const DeclaredReports declared = ReadDeclaredReports(AskDescriptor());
    EXPECT_GE(declared.usagePage, 0xFF00u);
    EXPECT_EQ(declared.inputBits, 64u * 8);
    EXPECT_EQ(declared.outputBits, 64u * 8);
    EXPECT_FALSE(declared.numbered);
}

TEST_F(HidNodeDescriptor, TheNodeTellsItsNameCutToTheBuffer)
{
    char name[64];
    std::memset(name, 'x', sizeof name);
    ASSERT_EQ(::ioctl(file->Get(), HIDIOCGRAWNAME(sizeof name), name), static_cast<int>(sizeof HidNodeDevice::NAME));
    EXPECT_STREQ(name, HidNodeDevice::NAME);

    char shortName[4];
    ASSERT_EQ(::ioctl(file->Get(), HIDIOCGRAWNAME(sizeof shortName), shortName), 4);
    EXPECT_EQ(std::string(shortName, 4), std::string(HidNodeDevice::NAME, 4));
}

TEST_F(HidNodeDescriptor, InputDeviceQueriesAreNotForAHidrawNode)
{
    unsigned long eventTypes = 0;
    EXPECT_EQ(::ioctl(file->Get(), EVIOCGBIT(0, sizeof eventTypes), &eventTypes), -1);
    EXPECT_EQ(errno, ENOTTY);
}

} // namespace
