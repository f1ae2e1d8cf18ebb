#pragma once
// A umockdev test bed of USB HID devices, each with its hidraw interface.
// Programs see it in place of sysfs and /dev only when the umockdev preload
// library is loaded (run them under umockdev-wrapper).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <umockdev.h>

#include "platform/hid/HidBackend.h"

struct TestbedHidDevice {
    std::string usbPort;                         // e.g. "1-1"
    std::optional<platform::hid::DeviceIds> ids; // null: its hid device tells none (no HID_ID)
    int hidrawNumber = 0;                        // the node is /dev/hidrawN
};

// What a hid device tells beside its IDs, for HID stacks that read it from
// udev rather than ask the node (Chromium's).
struct TestbedHidDescription {
    std::string name;                           // HID_NAME; empty: none
    std::vector<std::uint8_t> reportDescriptor; // the binary sysfs attribute report_descriptor; empty: none
};

// sysfs paths of an added device; empty when umockdev refused it.
struct TestbedPaths {
    std::string usbDevice;
    std::string hidraw;
};

class HidTestbed {
public:
    HidTestbed();
    HidTestbed(const HidTestbed&) = delete;
    HidTestbed& operator=(const HidTestbed&) = delete;

    static bool PreloadActive();

    // Plugs in the USB device, its interface, hid device and hidraw device:
    // udev monitors get an "add" uevent for each. With a `nodeTarget`,
    // /dev/hidrawN leads to that file (see PointNodeAt) before the device is
    // announced, so that a monitor never opens anything else.
    TestbedPaths Add(const TestbedHidDevice& device, const std::string& nodeTarget = {},
                     const TestbedHidDescription& description = {});
    // Sends a uevent ("add", "remove", ...) for a device to udev monitors.
    void Uevent(const std::string& sysfsPath, const char* action);
    // Unplugs a hidraw device added with Add (its sysfs path), as the kernel
    // announces it: by the time a monitor gets the removal, the hid device
    // above it is gone, HID_ID with it.
    void Remove(const std::string& sysfsPath);
    // The number the kernel gives the next hidraw device: the lowest that no
    // device on the test bed has, so a gamepad plugged in again gets its
    // node name back.
    int LowestFreeHidrawNumber() const;
    // Makes /dev/hidrawN lead to `target`: opens, reads, writes, polls and
    // ioctls reach that file. false when it could not be done.
    // umockdev passes the reads, writes and ioctls of /dev files through a
    // thread of the test bed, so when `target` is served by this process too
    // (FuseHidNode), the server's own traffic must not go that way.
    bool PointNodeAt(int hidrawNumber, const std::string& target);

private:
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    // Runs each ioctl of a pointed node on the real file. It outlives the test
    // bed, whose thread would otherwise drop the last reference while the
    // test bed still detaches it.
    std::unique_ptr<UMockdevIoctlBase, Unref> m_passThrough;
    std::unique_ptr<UMockdevTestbed, Unref> m_testbed;
    std::map<std::string, int> m_hidrawNumbers; // by the hidraw device's sysfs path
};
