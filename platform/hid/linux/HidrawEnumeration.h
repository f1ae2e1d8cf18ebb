#pragma once
// The hidraw nodes present, as libudev finds them in sysfs (udevd need not run).

#include <vector>

#include "platform/hid/HidBackend.h"

namespace platform::hid::hidraw {

// In libudev's enumeration order; path is the device node (/dev/hidrawN).
// knownIds come from the parent hid device's HID_ID, so a caller can tell the
// gamepad is there even when it may not open it.
std::vector<InterfaceInfo> ListHidrawInterfaces();

} // namespace platform::hid::hidraw
