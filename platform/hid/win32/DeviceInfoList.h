#pragma once
// Owns a SetupAPI device information set and destroys it. SetupDiGetClassDevsW
// gives INVALID_HANDLE_VALUE when it fails.

#include "platform/hid/win32/HidApi.h"

namespace platform::hid::win32 {

class DeviceInfoList {
public:
    // `api` made the list, and outlives this.
    DeviceInfoList(const HidApi& api, HDEVINFO list) : m_api(api), m_list(list) {}
    ~DeviceInfoList()
    {
        if (IsValid())
            m_api.SetupDiDestroyDeviceInfoList(m_list);
    }
    DeviceInfoList(const DeviceInfoList&) = delete;
    DeviceInfoList& operator=(const DeviceInfoList&) = delete;

    bool IsValid() const { return m_list != nullptr && m_list != INVALID_HANDLE_VALUE; }
    HDEVINFO Get() const { return m_list; }

private:
    const HidApi& m_api;
    const HDEVINFO m_list;
};

} // namespace platform::hid::win32
