#pragma once
// The vendor and product ID inside a HID interface path. The USB hub driver
// names a device "USB\VID_vvvv&PID_pppp", and the HID class driver keeps that
// in its children's names, so their interface paths read
// "\\?\hid#vid_vvvv&pid_pppp...#...#{hid class}" (in either case). Other buses
// (Bluetooth: "...vid&0002vvvv_pid&pppp...") name them otherwise; their IDs
// are known only once an interface is open.

#include <optional>
#include <string_view>

#include "platform/hid/HidBackend.h"

namespace platform::hid::win32 {

// Null unless the path holds "vid_" four hex digits "&pid_" four hex digits,
// not followed by a further hex digit.
std::optional<DeviceIds> IdsFromInterfacePath(std::string_view path);

} // namespace platform::hid::win32
