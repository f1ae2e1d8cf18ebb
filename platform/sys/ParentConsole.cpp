/*
 * Gives standard output and error a console to write to when they have no handle, by attaching to
 * the parent's and reopening just the missing streams on CONOUT$.
 */
#include "platform/sys/ParentConsole.h"

#ifdef _WIN32
#include <cstdio>

#include <windows.h>

#include "platform/sys/win32/ConsoleControl.h"
#endif

namespace platform::sys {

#ifdef _WIN32

BOOL WINAPI win32::IgnoreInterruptKeys(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

void WriteToParentConsole()
{
    // A redirected stream (a pipe, a file) is already where it should be.
    const auto missing = [](DWORD stream) {
        const HANDLE handle = ::GetStdHandle(stream);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    // Both answers are taken before attaching, so that the attach cannot change which streams are
    // reopened.
    const bool outputMissing = missing(STD_OUTPUT_HANDLE);
    const bool errorMissing = missing(STD_ERROR_HANDLE);
    // With both streams present the condition ends before AttachConsole is called.
    if (!(outputMissing || errorMissing) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    ::SetConsoleCtrlHandler(win32::IgnoreInterruptKeys, TRUE);
    if (outputMissing)
        std::freopen("CONOUT$", "w", stdout);
    if (errorMissing)
        std::freopen("CONOUT$", "w", stderr);
}

#else

void WriteToParentConsole() {}

#endif

} // namespace platform::sys
