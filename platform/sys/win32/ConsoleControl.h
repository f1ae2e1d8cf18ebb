#pragma once
// The console control handlers on Windows: behind InterruptRequests, and the
// one a windowed program sets once it shares the console of the program that
// started it.

#include <windows.h>

namespace platform::sys::win32 {

// Turns a console control event (Ctrl-C, Ctrl-Break, close, log-off,
// shut-down) into this process's interrupt request and returns TRUE; FALSE,
// so that the system's default ends the program, when no InterruptRequests
// lives. For close, log-off and shut-down it returns only after
// InterruptRequests::CLOSE_GRACE_MS.
BOOL WINAPI OnConsoleControl(DWORD event);

// Ctrl-C and Ctrl-Break typed in a console that the dialog shares would end
// the dialog, and with it an update: ignored (TRUE). The other events go to
// the system's default (FALSE).
BOOL WINAPI IgnoreInterruptKeys(DWORD event);

} // namespace platform::sys::win32
