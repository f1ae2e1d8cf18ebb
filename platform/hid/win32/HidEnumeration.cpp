#include "platform/hid/win32/HidEnumeration.h"

#include <cstddef>
#include <cwchar>
#include <optional>
#include <string>

#include "platform/hid/win32/DeviceInfoList.h"
#include "platform/hid/win32/InterfacePathIds.h"
#include "platform/sys/win32/WideText.h"

namespace platform::hid::win32 {

namespace {

// One buffer of the size asked for normally does; should the detail still not
// fit, each further attempt takes the size the last one told.
constexpr int DETAIL_ATTEMPTS = 3;

std::optional<std::wstring> DevicePathOf(const HidApi& api, HDEVINFO list, SP_DEVICE_INTERFACE_DATA& interfaceData)
{
    DWORD required = 0;
    // The size query fails by design (ERROR_INSUFFICIENT_BUFFER) and tells the size.
    api.SetupDiGetDeviceInterfaceDetailW(list, &interfaceData, nullptr, 0, &required, nullptr);
    for (int attempt = 0; attempt < DETAIL_ATTEMPTS; ++attempt) {
        if (required <= sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            return std::nullopt;
        // DWORD elements: the detail starts with a DWORD and must be aligned as one.
        std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W); // the fixed part, not the buffer
        const auto bufferBytes = static_cast<DWORD>(storage.size() * sizeof(DWORD));
        if (api.SetupDiGetDeviceInterfaceDetailW(list, &interfaceData, detail, bufferBytes, &required, nullptr)) {
            const std::size_t capacity =
                (bufferBytes - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(WCHAR);
            return std::wstring(detail->DevicePath, ::wcsnlen(detail->DevicePath, capacity));
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::vector<InterfaceInfo> ListHidInterfaces(const HidApi& api)
{
    std::vector<InterfaceInfo> interfaces;
    GUID hidClass{};
    api.HidD_GetHidGuid(&hidClass);
    const DeviceInfoList list(api, api.SetupDiGetClassDevsW(&hidClass, nullptr, nullptr,
                                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
    if (!list.IsValid())
        return interfaces;
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    // Ends with ERROR_NO_MORE_ITEMS past the last one.
    for (DWORD index = 0; api.SetupDiEnumDeviceInterfaces(list.Get(), nullptr, &hidClass, index, &interfaceData);
         ++index) {
        const auto devicePath = DevicePathOf(api, list.Get(), interfaceData);
        if (!devicePath)
            continue; // unreadable: it may have left since the set was made
        std::string path = sys::win32::Utf8FromWide(*devicePath);
        auto knownIds = IdsFromInterfacePath(path);
        interfaces.push_back(InterfaceInfo{std::move(path), knownIds});
    }
    return interfaces;
}

} // namespace platform::hid::win32
