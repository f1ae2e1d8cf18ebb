/*
 * Checks which device events the Linux backend hands its subscribers when test bed devices come
 * and go. A test subscribes first and plugs afterwards, as an earlier uevent would be missed.
 * Events come from another thread, so the tests wait for a known count and then compare the whole
 * list in order. Each test runs once per monitor source.
 */
#include "UdevTestbedFixture.h"

#include "WaitingEventTarget.h"
#include "platform/hid/linux/LinuxHidBackend.h"

namespace platform::hid::hidraw {
namespace {

using Events = std::vector<std::uint16_t>;

// One hidraw uevent gives two events: the specific one, then DEVICE_NODES_CHANGED.
const Events ARRIVAL{DEVICE_ARRIVAL, DEVICE_NODES_CHANGED};
const Events ARRIVAL_THEN_REMOVAL{DEVICE_ARRIVAL, DEVICE_NODES_CHANGED, DEVICE_REMOVE_COMPLETE, DEVICE_NODES_CHANGED};

// umockdev delivers its uevents to monitors of either source.
class Hotplug : public UdevTestbedFixture, public ::testing::WithParamInterface<MonitorSource> {
protected:
    // The base class holds the test bed, so it is up before the backend and goes after it.
    LinuxHidBackend backend{GetParam()};
};

TEST_P(Hotplug, ArrivalAndRemovalComeInOrderEachFollowedByNodesChanged)
{
    WaitingEventTarget target;
    const auto notification = backend.Subscribe(target);
    ASSERT_TRUE(notification);

    const TestbedPaths gamepad = testbed.Add(GAMEPAD);
    EXPECT_EQ(target.WaitForEvents(ARRIVAL.size()), ARRIVAL);
    testbed.Remove(gamepad.hidraw);
    EXPECT_EQ(target.WaitForEvents(ARRIVAL_THEN_REMOVAL.size()), ARRIVAL_THEN_REMOVAL);
}

TEST_P(Hotplug, OtherActionsAndOtherSubsystemsBringNoEvent)
{
    WaitingEventTarget target;
    const auto notification = backend.Subscribe(target);
    ASSERT_TRUE(notification);
    // Plugging in announces the USB, hid and input devices too.
    const TestbedPaths gamepad = testbed.Add(GAMEPAD);

    // These two have the right subsystem but the wrong action; the next two have the right action
    // on a device that is not hidraw.
    testbed.Uevent(gamepad.hidraw, "change");
    testbed.Uevent(gamepad.hidraw, "bind");
    testbed.Uevent(gamepad.usbDevice, "remove");
    testbed.Uevent(gamepad.usbDevice, "add");
    // Uevents arrive in order: once the removal is through, the others are too.
    testbed.Remove(gamepad.hidraw);
    target.WaitForEvents(ARRIVAL_THEN_REMOVAL.size());
    // Compared in full: had one of the uevents between counted, its events would stand before the
    // removal's.
    EXPECT_EQ(target.Events(), ARRIVAL_THEN_REMOVAL);
}

TEST_P(Hotplug, EverySubscriberGetsEveryEventUntilItsSubscriptionEnds)
{
    WaitingEventTarget leaving;
    WaitingEventTarget staying;
    auto leavingNotification = backend.Subscribe(leaving);
    const auto stayingNotification = backend.Subscribe(staying);
    ASSERT_TRUE(leavingNotification && stayingNotification);

    const TestbedPaths gamepad = testbed.Add(GAMEPAD);
    EXPECT_EQ(leaving.WaitForEvents(ARRIVAL.size()), ARRIVAL);
    EXPECT_EQ(staying.WaitForEvents(ARRIVAL.size()), ARRIVAL);

    // Ends before the removal is sent, with the first two events already in.
    leavingNotification.reset();
    testbed.Remove(gamepad.hidraw);
    EXPECT_EQ(staying.WaitForEvents(ARRIVAL_THEN_REMOVAL.size()), ARRIVAL_THEN_REMOVAL);
    // The other subscriber has the removal by now, so this one would have been given it too.
    EXPECT_EQ(leaving.Events(), ARRIVAL);
}

// Ends its own subscription from inside the first event it gets.
class SelfUnsubscribingTarget final : public DeviceEventTarget {
public:
    // The subscription exists before it is handed over here, so no device may be plugged in until
    // this returns.
    void Keep(std::unique_ptr<DeviceNotification> notification)
    {
        std::lock_guard lock(m_mutex);
        m_notification = std::move(notification);
    }

    void OnDeviceEvent(std::uint16_t eventType) override
    {
        // Moved out under the lock but ended after it is released: whatever ending does, it does
        // not run with this mutex held. On later calls this would be null and the reset do
        // nothing.
        std::unique_ptr<DeviceNotification> ending;
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(eventType);
            ending = std::move(m_notification);
        }
        ending.reset();
    }

    Events Received() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<DeviceNotification> m_notification;
    Events m_events;
};

TEST_P(Hotplug, ASubscriptionEndedInsideADeliveryGetsNothingMore)
{
    SelfUnsubscribingTarget selfUnsubscribing;
    WaitingEventTarget witness;
    selfUnsubscribing.Keep(backend.Subscribe(selfUnsubscribing));
    const auto witnessNotification = backend.Subscribe(witness);
    ASSERT_TRUE(witnessNotification);

    testbed.Remove(testbed.Add(GAMEPAD).hidraw);
    EXPECT_EQ(witness.WaitForEvents(ARRIVAL_THEN_REMOVAL.size()), ARRIVAL_THEN_REMOVAL);
    // Not even the DEVICE_NODES_CHANGED of the same uevent follows. The witness has all four
    // events, so the deliveries are over.
    EXPECT_EQ(selfUnsubscribing.Received(), Events{DEVICE_ARRIVAL});
}

// The names end up in the test names, as in MonitorSources/Hotplug.<test>/Udev, and GoogleTest
// takes only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(MonitorSources, Hotplug, ::testing::Values(MonitorSource::Udev, MonitorSource::Kernel),
                         [](const ::testing::TestParamInfo<MonitorSource>& source) {
                             return source.param == MonitorSource::Udev ? "Udev" : "Kernel";
                         });

} // namespace
} // namespace platform::hid::hidraw
