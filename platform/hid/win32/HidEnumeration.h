#pragma once
// The HID interfaces present, as SetupAPI lists the HID device interface class.

#include <vector>

#include "platform/hid/HidBackend.h"
#include "platform/hid/win32/HidApi.h"

namespace platform::hid::win32 {

// In SetupAPI's order; path is the interface's device path in UTF-8, which
// OpenHidInterface takes. knownIds come from the path where it names them.
std::vector<InterfaceInfo> ListHidInterfaces(const HidApi& api);

} // namespace platform::hid::win32
