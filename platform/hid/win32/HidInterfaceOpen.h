#pragma once
// Opening a HID interface path with CreateFileW for one kind of access.

#include <string>

#include <windows.h>

#include "platform/hid/HidBackend.h"
#include "platform/hid/win32/IoMode.h"

namespace platform::hid::win32 {

struct OpenMode {
    DWORD desiredAccess = 0;
    IoMode io = IoMode::Synchronous;
};

// Read-write handles are discovery's probes and may read: overlapped, like
// read-only ones, whose reads wait with a time-out. Write-only handles write
// synchronously.
OpenMode OpenModeFor(Access access);

// What a GetLastError() of CreateFileW means to the caller. A sharing
// violation is another program holding the interface open exclusively: the
// user can end that, as a denied access.
OpenError OpenErrorFromWin32Error(DWORD error);

// Shares reading and writing with other handles (the channel holds a write
// and a read handle on one interface at once).
OpenResult OpenHidInterface(const std::string& path, Access access);

} // namespace platform::hid::win32
