/*
 * Lists the hidraw device nodes through a libudev scan, without opening any of them. Each scanned
 * sysfs path is turned into a udev device, which gives the node's path and, through its hid
 * parent, the IDs. If libudev cannot be set up or the scan fails, the list comes back empty, just
 * as when no device is present.
 */
#include "platform/hid/linux/HidrawEnumeration.h"

#include "platform/hid/linux/HidIdProperty.h"
#include "platform/hid/linux/UdevPtr.h"

namespace platform::hid::hidraw {

namespace {

std::optional<DeviceIds> KnownIdsOf(udev_device* hidrawDevice)
{
    // The parent belongs to its child: no reference of its own to drop.
    udev_device* hidDevice = udev_device_get_parent_with_subsystem_devtype(hidrawDevice, "hid", nullptr);
    if (hidDevice == nullptr)
        return std::nullopt;
    const char* hidId = udev_device_get_property_value(hidDevice, "HID_ID");
    if (hidId == nullptr)
        return std::nullopt;
    return ParseHidIdProperty(hidId);
}

} // namespace

std::vector<InterfaceInfo> ListHidrawInterfaces()
{
    std::vector<InterfaceInfo> interfaces;
    const UdevPtr<udev> context(udev_new());
    if (!context)
        return interfaces;
    const UdevPtr<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0)
        return interfaces;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get()))
    {
        const UdevPtr<udev_device> device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device)
            continue; // it left since the scan
        const char* node = udev_device_get_devnode(device.get());
        // Without a device node there is no path a caller could open.
        if (node == nullptr)
            continue;
        // A node whose IDs cannot be had is still listed, with knownIds empty.
        interfaces.push_back(InterfaceInfo{node, KnownIdsOf(device.get())});
    }
    return interfaces;
}

} // namespace platform::hid::hidraw
