/*
 * Checks how the channel finds the gamepad on an emulated bus, subscribes to device events and
 * opens its handles. The tests plug interfaces into a backend, run a search, a detection or an
 * opening, and compare the channel's state with the backend's handle counts. A detection leaves
 * behind the path that a later OpenDevice opens, so it has to come first. g_bTargetModel is shared
 * by the whole process and is not reset between these tests.
 */
#include <gtest/gtest.h>

#include "Recorders.h"
#include "app/CHid.h"
#include "platform/hid/emulated/EmulatedHidBackend.h"

namespace {

using platform::hid::DeviceIds;
using platform::hid::emulated::EmulatedHidBackend;
using platform::hid::emulated::VirtualInterface;

const DeviceIds TARGET{update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID};

// `openable` sets the read and the write permission together; a case that needs just one of them
// builds its VirtualInterface itself.
VirtualInterface Interface(std::string path, DeviceIds ids, bool openable = true)
{
    return VirtualInterface{std::move(path), ids, openable, openable, nullptr};
}

class CHidDiscoveryTest : public ::testing::Test {
protected:
    // Creates the channel on first use with its notify target already set, because the first
    // detection is the one that subscribes. A test that wants a channel without a target builds
    // its own.
    CHid& Channel()
    {
        if (!hid) {
            hid = std::make_unique<CHid>(backend, debugOutput);
            hid->SetNotifyTarget(&events);
        }
        return *hid;
    }

    // The channel is built on these, so they stand before `hid`: members are destroyed in reverse
    // order, and the channel has to go first.
    EmulatedHidBackend backend;
    RecordingDebugOutput debugOutput;
    RecordingEventTarget events;
    std::unique_ptr<CHid> hid;
};

TEST_F(CHidDiscoveryTest, FindsTheFirstInterfaceWithBothTargetIds)
{
    struct Case {
        const char* name;
        std::vector<VirtualInterface> present;
        const char* found; // nullptr: no gamepad
    };
    // 4 + 4000 + 8 = 4012 characters, to show that a long path is not cut. It has to outlive
    // `cases`, which keeps only a pointer to its characters.
    const std::string longPath = "hid/" + std::string(4000, 'x') + "/gamepad";
    const Case cases[] = {
        {"nothing present", {}, nullptr},
        {"target vendor, other product", {Interface("a", {update::TARGET_VENDOR_ID, 0x0B74})}, nullptr},
        {"target product, other vendor", {Interface("a", {0x4E52, update::TARGET_PRODUCT_ID})}, nullptr},
        {"only after others", {Interface("kbd", {0x046D, 0xC31C}), Interface("pad", TARGET)}, "pad"},
        {"first of two", {Interface("first", TARGET), Interface("second", TARGET)}, "first"},
        {"unopenable one skipped", {Interface("locked", TARGET, false), Interface("open", TARGET)}, "open"},
        {"long path", {Interface("short", {1, 2}), Interface(longPath, TARGET)}, longPath.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own bus, trace and channel, so that no path or debug line carries
        // over from the case before.
        EmulatedHidBackend local;
        for (const auto& device : c.present)
            local.Plug(device);
        RecordingDebugOutput trace;
        CHid channel(local, trace);
        // The flag outlives the channels, so a case without a match compares it with its value
        // just before the search instead of with 0.
        const int previous = g_bTargetModel;
        std::unique_ptr<platform::hid::HidHandle> probe;
        const int found = channel.FindDevice(probe);
        if (c.found == nullptr) {
            EXPECT_EQ(found, 0);
            EXPECT_EQ(probe, nullptr);
            EXPECT_EQ(channel.DevicePath(), "");
            EXPECT_TRUE(trace.Lines().empty());
            EXPECT_EQ(g_bTargetModel, previous);
            continue;
        }
        EXPECT_EQ(found, 1);
        ASSERT_NE(probe, nullptr) << "the caller gets the open probe handle";
        // Unlike DetectDevice, FindDevice leaves the closing to the owner of `probe`, so one
        // handle is still live here.
        EXPECT_EQ(local.LiveHandleCount(c.found), 1);
        EXPECT_EQ(channel.DevicePath(), c.found);
        EXPECT_EQ(trace.Lines(), std::vector<std::string>{std::string("m_DevicePath:") + c.found + "\n"});
        EXPECT_EQ(g_bTargetModel, 1);
    }
}

TEST_F(CHidDiscoveryTest, InterfacesAfterTheFirstMatchAreNeverOpened)
{
    backend.Plug(Interface("first", TARGET));
    backend.Plug(Interface("second", TARGET));
    EXPECT_EQ(Channel().DetectDevice(), 1);
    EXPECT_EQ(backend.OpenCount("first"), 1);
    EXPECT_EQ(backend.OpenCount("second"), 0);
    EXPECT_EQ(backend.LiveHandleCount("first"), 0) << "detection closes its probe handle";
}

TEST_F(CHidDiscoveryTest, RegistersOnceOnTheFirstDetectionWhateverItFinds)
{
    // The bus is still empty, yet this call subscribes: the events of the plugging further down
    // arrive before any second detection.
    EXPECT_EQ(Channel().DetectDevice(), 0);
    EXPECT_TRUE(Channel().IsNotifyRegistered());
    EXPECT_TRUE(Channel().HasNotification());

    backend.Plug(Interface("pad", TARGET));
    backend.WaitForDeliveries();
    EXPECT_EQ(events.Events(),
              (std::vector<std::uint16_t>{platform::hid::DEVICE_ARRIVAL, platform::hid::DEVICE_NODES_CHANGED}));
    EXPECT_EQ(Channel().DetectDevice(), 1);
    backend.Unplug("pad");
    backend.WaitForDeliveries();
    // Two events for the arrival and two for the removal make 4. Had the second detection
    // subscribed again, the removal would count double and give 6.
    EXPECT_EQ(events.Events().size(), 4u) << "one subscription, not two";
}

TEST_F(CHidDiscoveryTest, AFailedRegistrationIsNotTriedAgain)
{
    CHid channel(backend, debugOutput); // no notify target: the subscription fails
    channel.DetectDevice();
    // This flag says that a registration was tried, HasNotification that it worked. The first one
    // keeps the second detection from subscribing, even though a target is set by then.
    EXPECT_TRUE(channel.IsNotifyRegistered());
    EXPECT_FALSE(channel.HasNotification());
    channel.SetNotifyTarget(&events);
    channel.DetectDevice();
    EXPECT_FALSE(channel.HasNotification());
}

TEST_F(CHidDiscoveryTest, ASearchThatFindsNothingKeepsThePathOfTheLastMatch)
{
    backend.Plug(Interface("pad", TARGET));
    ASSERT_EQ(Channel().DetectDevice(), 1);
    backend.Unplug("pad");
    // Only the result tells whether the gamepad is there now; the path and the flag speak of the
    // last match and are no test of presence.
    EXPECT_EQ(Channel().DetectDevice(), 0);
    EXPECT_EQ(Channel().DevicePath(), "pad");
    EXPECT_EQ(g_bTargetModel, 1);
}

TEST_F(CHidDiscoveryTest, OpenDeviceFailuresLeaveTheHandlesAsTheyStand)
{
    struct Case {
        const char* name;
        bool allowRead, allowWrite;
        bool writeOpen, readOpen;
        int result;
    };
    // The write handle comes first: when it fails, no read handle is kept although reading is
    // allowed. When only the read open fails, the write handle stays open.
    const Case cases[] = {
        {"write open fails", true, false, false, false, 0},
        {"read open fails", false, true, true, false, 0},
        {"both open", true, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedHidBackend local;
        // Found through an interface that allows both, then reopened under
        // the case's permissions at the same path.
        local.Plug(Interface("pad", TARGET));
        CHid channel(local, debugOutput);
        ASSERT_EQ(channel.DetectDevice(), 1);
        local.Unplug("pad");
        local.Plug(VirtualInterface{"pad", TARGET, c.allowRead, c.allowWrite, nullptr});
        // A marker: 77 must survive a failed opening and give way to the opening timeout only when
        // both handles are open.
        channel.SetReadTimeout(77);
        EXPECT_EQ(channel.OpenDevice(), c.result);
        EXPECT_EQ(channel.IsWriteOpen(), c.writeOpen);
        EXPECT_EQ(channel.IsReadOpen(), c.readOpen);
        EXPECT_EQ(channel.ReadTimeout(), c.result ? update::OPEN_READ_TIMEOUT_MS : 77u);
    }
}

TEST_F(CHidDiscoveryTest, OpeningAgainClosesTheEarlierHandles)
{
    backend.Plug(Interface("pad", TARGET));
    ASSERT_EQ(Channel().DetectDevice(), 1);
    EXPECT_EQ(Channel().ReadTimeout(), update::INITIAL_READ_TIMEOUT_MS);
    ASSERT_EQ(Channel().OpenDevice(), 1);
    ASSERT_EQ(Channel().OpenDevice(), 1);
    // Each opening makes a write and a read handle, so 4 would be live here if the second had not
    // closed the first pair.
    EXPECT_EQ(backend.LiveHandleCount("pad"), 2);
    hid.reset();
    EXPECT_EQ(backend.LiveHandleCount("pad"), 0) << "the destructor closes both";
}

} // namespace
