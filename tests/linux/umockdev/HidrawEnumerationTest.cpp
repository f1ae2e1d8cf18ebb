/*
 * Checks the list of hidraw interfaces the Linux backend reads from udev against devices put on
 * the umockdev test bed. Each test sets up its devices first and then asks a fresh backend, so the
 * list reflects the test bed at that moment.
 */
#include "UdevTestbedFixture.h"

#include "platform/hid/linux/LinuxHidBackend.h"

namespace platform::hid::hidraw {
namespace {

using HidrawEnumeration = UdevTestbedFixture;

struct Expected {
    std::string path;
    std::optional<DeviceIds> knownIds;
};

TEST_F(HidrawEnumeration, ListsEveryHidrawNodeWithTheIdsItsHidDeviceTells)
{
    // Added out of order: the list follows the system's order, not ours.
    for (const TestbedHidDevice& device : {KEYBOARD, NAMELESS, GAMEPAD})
        ASSERT_FALSE(testbed.Add(device).hidraw.empty());

    const std::vector<InterfaceInfo> listed = LinuxHidBackend().ListInterfaces();
    // The last device tells no IDs: it must still be listed, with none known, rather than left
    // out.
    const Expected expected[] = {
        {"/dev/hidraw0", DeviceIds{update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID}},
        {"/dev/hidraw1", DeviceIds{0x046D, 0xC31C}},
        {"/dev/hidraw2", std::nullopt},
    };
    // Fatal on a mismatch, because the loop below indexes both lists by the same count.
    ASSERT_EQ(listed.size(), std::size(expected));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[i].path, expected[i].path);
        EXPECT_EQ(listed[i].knownIds, expected[i].knownIds);
    }
}

TEST_F(HidrawEnumeration, FindsNothingWhereNoHidrawDeviceIs)
{
    EXPECT_TRUE(LinuxHidBackend().ListInterfaces().empty());
}

TEST_F(HidrawEnumeration, ARemovedDeviceIsNoLongerListed)
{
    const TestbedPaths gamepad = testbed.Add(GAMEPAD);
    ASSERT_FALSE(testbed.Add(KEYBOARD).hidraw.empty());
    testbed.Remove(gamepad.hidraw);

    const std::vector<InterfaceInfo> listed = LinuxHidBackend().ListInterfaces();
    ASSERT_EQ(listed.size(), 1u);
    // The keyboard keeps its number 1 although 0 is free again.
    EXPECT_EQ(listed.front().path, "/dev/hidraw1");
}

} // namespace
} // namespace platform::hid::hidraw
