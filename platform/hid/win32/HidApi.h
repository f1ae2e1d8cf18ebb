#pragma once
// hid.dll's and setupapi.dll's functions that the backend calls, taken from
// the system folder alone. The programs import neither DLL: the loader maps
// an imported DLL before main from the first folder of its search that holds
// one of that name, the program's own folder first, and hid.dll is none of
// the KnownDLLs, which alone it always takes from the system. Only the
// functions' types come from the SDK's headers.

#include <memory>
#include <string>

#include <windows.h>

#include <hidsdi.h>
#include <setupapi.h>

#include "platform/sys/win32/UniqueModule.h"

namespace platform::hid::win32 {

class HidApi {
public:
    // Loads both DLLs from the system folder and takes every function below.
    // Null, with why in `failure` (without a final period), when a DLL or one
    // of its functions is missing.
    static std::shared_ptr<const HidApi> Load(std::string& failure);
    HidApi(const HidApi&) = delete;
    HidApi& operator=(const HidApi&) = delete;

    // Each named as the system names it; valid while this object lives.
    decltype(&::HidD_GetHidGuid) HidD_GetHidGuid = nullptr;
    decltype(&::HidD_GetAttributes) HidD_GetAttributes = nullptr;
    decltype(&::HidD_GetPreparsedData) HidD_GetPreparsedData = nullptr;
    decltype(&::HidD_FreePreparsedData) HidD_FreePreparsedData = nullptr;
    decltype(&::HidP_GetCaps) HidP_GetCaps = nullptr;
    decltype(&::SetupDiGetClassDevsW) SetupDiGetClassDevsW = nullptr;
    decltype(&::SetupDiEnumDeviceInterfaces) SetupDiEnumDeviceInterfaces = nullptr;
    decltype(&::SetupDiGetDeviceInterfaceDetailW) SetupDiGetDeviceInterfaceDetailW = nullptr;
    decltype(&::SetupDiDestroyDeviceInfoList) SetupDiDestroyDeviceInfoList = nullptr;

private:
    HidApi() = default;

    sys::win32::UniqueModule m_hid;
    sys::win32::UniqueModule m_setupApi;
};

} // namespace platform::hid::win32
