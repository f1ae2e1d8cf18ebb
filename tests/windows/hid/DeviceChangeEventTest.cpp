/*
 * Checks how WM_DEVICECHANGE parameters are turned into the backend's events. A broadcast
 * structure is built on the stack and passed by address as the LPARAM, as Windows does. Completed
 * arrivals and removals of device interfaces give an event; the other cases here give none.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>

#include "platform/hid/HidBackend.h"
#include "platform/hid/win32/DeviceChangeEvent.h"

using platform::hid::DEVICE_ARRIVAL;
using platform::hid::DEVICE_REMOVE_COMPLETE;
using platform::hid::win32::EventOfDeviceChange;

namespace {

// The tests use the header fields alone, so the interface's class and name stay zero.
DEV_BROADCAST_DEVICEINTERFACE_W InterfaceBroadcast()
{
    DEV_BROADCAST_DEVICEINTERFACE_W broadcast{};
    broadcast.dbcc_size = sizeof broadcast;
    broadcast.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    return broadcast;
}

LPARAM AsLParam(const void* broadcast)
{
    return reinterpret_cast<LPARAM>(broadcast);
}

} // namespace

TEST(DeviceChangeEvent, AnInterfaceArrivalIsAnArrival)
{
    const auto broadcast = InterfaceBroadcast();
    EXPECT_EQ(EventOfDeviceChange(DBT_DEVICEARRIVAL, AsLParam(&broadcast)), DEVICE_ARRIVAL);
}

TEST(DeviceChangeEvent, AnInterfaceRemovalIsARemoval)
{
    const auto broadcast = InterfaceBroadcast();
    EXPECT_EQ(EventOfDeviceChange(DBT_DEVICEREMOVECOMPLETE, AsLParam(&broadcast)), DEVICE_REMOVE_COMPLETE);
}

TEST(DeviceChangeEvent, QueriesAndPendingRemovalsAreNoEvent)
{
    const auto broadcast = InterfaceBroadcast();
    // A removal that is asked about or pending has not happened yet.
    EXPECT_EQ(EventOfDeviceChange(DBT_DEVICEQUERYREMOVE, AsLParam(&broadcast)), std::nullopt);
    EXPECT_EQ(EventOfDeviceChange(DBT_DEVICEREMOVEPENDING, AsLParam(&broadcast)), std::nullopt);
    // This message carries no structure, so its LPARAM is 0.
    EXPECT_EQ(EventOfDeviceChange(DBT_DEVNODES_CHANGED, 0), std::nullopt);
}

TEST(DeviceChangeEvent, ChangesOfOtherDeviceTypesAreNoEvent)
{
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    EXPECT_EQ(EventOfDeviceChange(DBT_DEVICEARRIVAL, AsLParam(&volume)), std::nullopt);
    // An arrival without a structure must be turned down before its device type is read.
    EXPECT_EQ(EventOfDeviceChange(DBT_DEVICEARRIVAL, 0), std::nullopt);
}
