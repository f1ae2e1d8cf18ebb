/*
 * Fills a table of function pointers from two system DLLs at run time. Load takes the modules
 * first and then the functions, stops at the first one missing with its name in `failure`, and
 * hands out the table only when it is complete. The modules are kept in the same object as the
 * pointers, which are valid only while the DLLs stay loaded.
 */
#include "platform/hid/win32/HidApi.h"

#include "platform/sys/win32/SystemReason.h"
#include "platform/sys/win32/WideText.h"

namespace platform::hid::win32 {

namespace {

constexpr const char* HID_DLL = "hid.dll";
constexpr const char* SETUPAPI_DLL = "setupapi.dll";

// Null, with `failure` set, when the system folder has no such DLL or the
// system refuses it.
sys::win32::UniqueModule LoadFromSystemFolder(const char* dll, std::string& failure)
{
    sys::win32::UniqueModule module(
        ::LoadLibraryExW(sys::win32::WideFromUtf8(dll).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!module)
        failure = std::string(dll) +
                  " could not be loaded from the system folder: " + sys::win32::SystemReason(::GetLastError());
    return module;
}

// False, with `failure` set, when `module` has no function of that name.
template <typename Function>
bool Take(HMODULE module, const char* dll, const char* name, Function& function, std::string& failure)
{
    // `function` is written only once the address is known, so a failed lookup leaves it null.
    const FARPROC address = ::GetProcAddress(module, name);
    if (address == nullptr) {
        failure = std::string(dll) + " has no function " + name;
        return false;
    }
    // By way of void(*)(), which GCC lets a function pointer become any other.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    return true;
}

} // namespace

std::shared_ptr<const HidApi> HidApi::Load(std::string& failure)
{
    // The constructor is private, so make_shared could not reach it. Until the end this is the
    // sole owner, and an early return destroys the partly filled object.
    std::shared_ptr<HidApi> api(new HidApi);
    api->m_hid = LoadFromSystemFolder(HID_DLL, failure);
    if (!api->m_hid)
        return nullptr;
    api->m_setupApi = LoadFromSystemFolder(SETUPAPI_DLL, failure);
    if (!api->m_setupApi)
        return nullptr;
    // The auto parameter keeps each pointer's own type, so Take casts to the signature declared in
    // the SDK's header.
    const auto fromHid = [&](const char* name, auto& function) {
        return Take(api->m_hid.get(), HID_DLL, name, function, failure);
    };
    const auto fromSetupApi = [&](const char* name, auto& function) {
        return Take(api->m_setupApi.get(), SETUPAPI_DLL, name, function, failure);
    };
    // The && chain ends at the first missing function, so `failure` names that one and is not
    // overwritten by later lookups.
    const bool taken =
        fromHid("HidD_GetHidGuid", api->HidD_GetHidGuid) && fromHid("HidD_GetAttributes", api->HidD_GetAttributes) &&
        fromHid("HidD_GetPreparsedData", api->HidD_GetPreparsedData) &&
        fromHid("HidD_FreePreparsedData", api->HidD_FreePreparsedData) && fromHid("HidP_GetCaps", api->HidP_GetCaps) &&
        fromSetupApi("SetupDiGetClassDevsW", api->SetupDiGetClassDevsW) &&
        fromSetupApi("SetupDiEnumDeviceInterfaces", api->SetupDiEnumDeviceInterfaces) &&
        fromSetupApi("SetupDiGetDeviceInterfaceDetailW", api->SetupDiGetDeviceInterfaceDetailW) &&
        fromSetupApi("SetupDiDestroyDeviceInfoList", api->SetupDiDestroyDeviceInfoList);
    if (!taken)
        return nullptr;
    // Handed out as const, so callers sharing the table cannot change its pointers.
    return api;
}

} // namespace platform::hid::win32
