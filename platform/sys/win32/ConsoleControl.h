#pragma once
// The console control handler behind InterruptRequests on Windows.

#include <windows.h>

namespace platform::sys::win32 {

// Turns a console control event (Ctrl-C, Ctrl-Break, close, log-off,
// shut-down) into this process's interrupt request and returns TRUE; FALSE,
// so that the system's default ends the program, when no InterruptRequests
// lives. For close, log-off and shut-down it returns only after
// InterruptRequests::CLOSE_GRACE_MS.
BOOL WINAPI OnConsoleControl(DWORD event);

} // namespace platform::sys::win32
