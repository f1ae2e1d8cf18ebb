#include "platform/hid/win32/HidInterfaceOpen.h"

#include "platform/hid/win32/HidInterfaceHandle.h"
#include "platform/sys/win32/SystemReason.h"
#include "platform/sys/win32/UniqueHandle.h"
#include "platform/sys/win32/WideText.h"

namespace platform::hid::win32 {

namespace {

// ERROR_NO_SUCH_DEVICE ("a device which does not exist was specified"), which
// mingw's winerror.h does not define.
constexpr DWORD NO_SUCH_DEVICE_ERROR = 433;

} // namespace

DWORD DesiredAccessFor(Access access)
{
    switch (access) {
    case Access::ReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    case Access::WriteOnly:
        return GENERIC_WRITE;
    case Access::ReadOnly:
        break;
    }
    return GENERIC_READ;
}

OpenError OpenErrorFromWin32Error(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEVICE_NOT_CONNECTED: // the interface is still listed, its device is gone
    case NO_SUCH_DEVICE_ERROR:
        return OpenError::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return OpenError::PermissionDenied;
    default:
        return OpenError::Other;
    }
}

OpenResult OpenHidInterface(const std::string& path, Access access)
{
    const std::wstring widePath = sys::win32::WideFromUtf8(path);
    constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
    sys::win32::UniqueHandle file(::CreateFileW(widePath.c_str(), DesiredAccessFor(access), sharing, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!file.IsValid()) {
        const DWORD error = ::GetLastError();
        return {nullptr, OpenErrorFromWin32Error(error), sys::win32::SystemReason(error)};
    }
    return {std::make_unique<HidInterfaceHandle>(std::move(file)), OpenError::None, {}};
}

} // namespace platform::hid::win32
