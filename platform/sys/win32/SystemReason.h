#pragma once
// The system's own words for a Win32 error code, as messages quote them.

#include <string>

#include <windows.h>

namespace platform::sys::win32 {

// Without the line break and period the system's text ends with.
std::string SystemReason(DWORD error);

} // namespace platform::sys::win32
