#pragma once
// Owns a SetupAPI device information set and destroys it. SetupDiGetClassDevsW
// gives INVALID_HANDLE_VALUE when it fails.

#include <utility>

#include <windows.h>

#include <setupapi.h>

namespace platform::hid::win32 {

class DeviceInfoList {
public:
    explicit DeviceInfoList(HDEVINFO list) : m_list(list) {}
    ~DeviceInfoList()
    {
        if (IsValid())
            ::SetupDiDestroyDeviceInfoList(m_list);
    }
    DeviceInfoList(const DeviceInfoList&) = delete;
    DeviceInfoList& operator=(const DeviceInfoList&) = delete;

    bool IsValid() const { return m_list != nullptr && m_list != INVALID_HANDLE_VALUE; }
    HDEVINFO Get() const { return m_list; }

private:
    const HDEVINFO m_list;
};

} // namespace platform::hid::win32
