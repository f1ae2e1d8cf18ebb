#pragma once
// The HID_ID property of a hid device as the kernel writes it into its uevent:
// "BBBB:VVVVVVVV:PPPPPPPP", bus type, vendor and product ID in hex.

#include <optional>
#include <string_view>

#include "platform/hid/HidBackend.h"

namespace platform::hid::hidraw {

// Null when the value is not of that form or an ID does not fit 16 bits.
std::optional<DeviceIds> ParseHidIdProperty(std::string_view value);

} // namespace platform::hid::hidraw
