#include "platform/hid/win32/HidInterfaceOpen.h"

#include <cwctype>

#include "platform/hid/win32/HidInterfaceHandle.h"
#include "platform/sys/win32/SystemReason.h"
#include "platform/sys/win32/UniqueHandle.h"
#include "platform/sys/win32/WideText.h"

namespace platform::hid::win32 {

namespace {

// ERROR_NO_SUCH_DEVICE ("a device which does not exist was specified"), which
// mingw's winerror.h does not define.
constexpr DWORD NO_SUCH_DEVICE_ERROR = 433;

// The claim on an interface: a named mutex owned for as long as it lives.
// The system drops it with the last handle to it, also when the program dies.
class HidInterfaceClaim final : public InterfaceClaim {
public:
    explicit HidInterfaceClaim(sys::win32::UniqueHandle mutex) : m_mutex(std::move(mutex)) {}

private:
    sys::win32::UniqueHandle m_mutex;
};

// One name per interface in every session: the path folded to one case (the
// system's paths are case-insensitive), with its backslashes, which a name
// may not hold beyond its namespace, turned into '#'.
std::wstring ClaimName(const std::string& path)
{
    std::wstring name = sys::win32::WideFromUtf8(path);
    for (wchar_t& c : name)
        c = c == L'\\' ? L'#' : static_cast<wchar_t>(std::towlower(c));
    return L"Global\\korvan-update " + name;
}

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

OpenResult OpenHidInterface(const std::shared_ptr<const HidApi>& api, const std::string& path, Access access)
{
    const std::wstring widePath = sys::win32::WideFromUtf8(path);
    constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
    sys::win32::UniqueHandle file(::CreateFileW(widePath.c_str(), DesiredAccessFor(access), sharing, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!file.IsValid()) {
        const DWORD error = ::GetLastError();
        return {nullptr, OpenErrorFromWin32Error(error), sys::win32::SystemReason(error)};
    }
    return {std::make_unique<HidInterfaceHandle>(api, std::move(file)), OpenError::None, {}};
}

ClaimResult ClaimHidInterface(const std::string& path)
{
    sys::win32::UniqueHandle mutex(::CreateMutexW(nullptr, TRUE, ClaimName(path).c_str()));
    const DWORD error = ::GetLastError();
    if (!mutex.IsValid())
        return {nullptr, OpenError::Other, sys::win32::SystemReason(error)};
    // The mutex was there already: another updater owns it.
    if (error == ERROR_ALREADY_EXISTS)
        return {nullptr, OpenError::Busy, "held by another program"};
    return {std::make_unique<HidInterfaceClaim>(std::move(mutex)), OpenError::None, {}};
}

} // namespace platform::hid::win32
