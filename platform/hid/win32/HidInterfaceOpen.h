#pragma once
// Opening a HID interface path with CreateFileW for one kind of access.

#include <memory>
#include <string>

#include <windows.h>

#include "platform/hid/HidBackend.h"
#include "platform/hid/win32/HidApi.h"

namespace platform::hid::win32 {

// CreateFileW's desired access for `access`.
DWORD DesiredAccessFor(Access access);

// What a GetLastError() of CreateFileW means to the caller. A sharing
// violation is another program holding the interface open exclusively: the
// user can end that, as a denied access.
OpenError OpenErrorFromWin32Error(DWORD error);

// Shares reading and writing with other handles (the channel holds a write
// and a read handle on one interface at once). Every handle is overlapped, so
// that its reads and writes can be given up; it keeps `api`.
OpenResult OpenHidInterface(const std::shared_ptr<const HidApi>& api, const std::string& path, Access access);

// Holds the interface for one updater through a named mutex of the whole
// machine, derived from its path: the search and the IDs need handles that
// share the interface, so the hold is not the handles' sharing mode.
ClaimResult ClaimHidInterface(const std::string& path);

} // namespace platform::hid::win32
