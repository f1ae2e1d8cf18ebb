#pragma once
// What a WM_DEVICECHANGE means to the backend's subscribers: a device
// interface came (DBT_DEVICEARRIVAL) or went (DBT_DEVICEREMOVECOMPLETE), with
// a DEV_BROADCAST_DEVICEINTERFACE_W behind lParam. Everything else a window
// may hear (DBT_DEVNODES_CHANGED broadcasts, queries, volumes, ports) is no
// interface event.

#include <cstdint>
#include <optional>

#include <windows.h>

namespace platform::hid::win32 {

// DEVICE_ARRIVAL or DEVICE_REMOVE_COMPLETE; null for any other change.
std::optional<std::uint16_t> EventOfDeviceChange(WPARAM change, LPARAM data);

} // namespace platform::hid::win32
