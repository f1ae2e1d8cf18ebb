/*
 * Filters a WM_DEVICECHANGE down to arrivals and removals of device interfaces. The assertions
 * hold the subscribers' event numbers equal to the system's, so the number passes through without
 * translation.
 */
#include "platform/hid/win32/DeviceChangeEvent.h"

#include <dbt.h>

#include "platform/hid/HidBackend.h"

namespace platform::hid::win32 {

// The event numbers are the system's, under names of our own.
static_assert(DEVICE_NODES_CHANGED == DBT_DEVNODES_CHANGED);
static_assert(DEVICE_ARRIVAL == DBT_DEVICEARRIVAL);
static_assert(DEVICE_REMOVE_COMPLETE == DBT_DEVICEREMOVECOMPLETE);

std::optional<std::uint16_t> EventOfDeviceChange(WPARAM change, LPARAM data)
{
    // This comes before data is read as a pointer, since other changes need not carry a header.
    if (change != DBT_DEVICEARRIVAL && change != DBT_DEVICEREMOVECOMPLETE)
        return std::nullopt;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return std::nullopt;
    return static_cast<std::uint16_t>(change);
}

} // namespace platform::hid::win32
