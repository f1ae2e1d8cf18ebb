// The test bed shows what the kernel was measured to show, so that the tests
// on it stay true of the real system: node names and removal events.

#include <poll.h>

#include "UdevTestbedFixture.h"
#include "platform/hid/linux/UdevPtr.h"

namespace platform::hid::hidraw {
namespace {

// Long enough never to be reached when an event is due.
constexpr int PATIENT_MS = 10000;

class TestbedAsTheKernel : public UdevTestbedFixture {};

TEST_F(TestbedAsTheKernel, AGamepadPluggedInAgainGetsTheLowestFreeNodeNameBack)
{
    TestbedHidDevice first = GAMEPAD;
    first.hidrawNumber = testbed.LowestFreeHidrawNumber();
    EXPECT_EQ(first.hidrawNumber, 0);
    const TestbedPaths firstPaths = testbed.Add(first);
    TestbedHidDevice second = KEYBOARD;
    second.hidrawNumber = testbed.LowestFreeHidrawNumber();
    EXPECT_EQ(second.hidrawNumber, 1);
    testbed.Add(second);

    testbed.Remove(firstPaths.hidraw);
    EXPECT_EQ(testbed.LowestFreeHidrawNumber(), 0);
}

// The hid device above each hidraw device a monitor hears of, null when none.
class HidParentsHeard {
public:
    HidParentsHeard() : m_context(udev_new())
    {
        m_monitor.reset(udev_monitor_new_from_netlink(m_context.get(), "udev"));
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), "hidraw", nullptr);
        udev_monitor_enable_receiving(m_monitor.get());
    }

    // The next event's action and whether its device had a hid parent with HID_ID.
    std::pair<std::string, bool> Next()
    {
        pollfd event{udev_monitor_get_fd(m_monitor.get()), POLLIN, 0};
        if (::poll(&event, 1, PATIENT_MS) != 1)
            return {"none", false};
        const UdevPtr<udev_device> device(udev_monitor_receive_device(m_monitor.get()));
        if (!device)
            return {"unreadable", false};
        udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device.get(), "hid", nullptr);
        return {udev_device_get_action(device.get()),
                hid != nullptr && udev_device_get_property_value(hid, "HID_ID") != nullptr};
    }

private:
    UdevPtr<udev> m_context;
    UdevPtr<udev_monitor> m_monitor;
};

TEST_F(TestbedAsTheKernel, ARemovalComesWhenTheHidParentAndItsIdsAreGone)
{
    HidParentsHeard heard;
    const TestbedPaths gamepad = testbed.Add(GAMEPAD);
    EXPECT_EQ(heard.Next(), std::make_pair(std::string("add"), true));

    testbed.Remove(gamepad.hidraw);
    EXPECT_EQ(heard.Next(), std::make_pair(std::string("remove"), false));
}

} // namespace
} // namespace platform::hid::hidraw
