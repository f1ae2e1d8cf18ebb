/*
 * Opens a file for writing and returns it as a C stream, or the reason it was refused. It first
 * tries to create the name and opens what is there only if the name is taken; a found disk file
 * must then pass the link and replace checks before it is emptied. Ownership moves from the Win32
 * handle to a C runtime descriptor and then to the stream, with one owner at each step.
 */
#include "platform/sys/WrittenFile.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/sys/win32/SystemReason.h"
#include "platform/sys/win32/UniqueHandle.h"

namespace platform::sys {

namespace {

WrittenFile Refused(WriteProblem problem)
{
    return {nullptr, problem, {}};
}

WrittenFile SystemFailure(DWORD error)
{
    return {nullptr, WriteProblem::Other, win32::SystemReason(error)};
}

// The name itself, never what a symbolic link or junction there points to.
HANDLE OpenForWriting(const std::filesystem::path& path, DWORD disposition)
{
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool IsLink(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    return ::GetFileInformationByHandle(handle, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

} // namespace

WrittenFile CreateWrittenFile(const std::filesystem::path& path, bool replace, WrittenAs content)
{
    // CREATE_NEW tells in a single step whether the file was made here or found.
    win32::UniqueHandle handle(OpenForWriting(path, CREATE_NEW));
    const bool created = handle.IsValid();
    if (!created && (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS))
        handle = win32::UniqueHandle(OpenForWriting(path, OPEN_EXISTING));
    if (!handle.IsValid())
        return SystemFailure(::GetLastError());
    switch (::GetFileType(handle.Get())) {
    case FILE_TYPE_DISK:
        if (!created && IsLink(handle.Get()))
            return Refused(WriteProblem::Link);
        if (!created && !replace)
            return Refused(WriteProblem::Exists);
        // Emptied only now, at position 0 of the fresh handle, so a refused file keeps its
        // content. Opening with CREATE_ALWAYS would have truncated it before the checks.
        if (!created && !::SetEndOfFile(handle.Get()))
            return SystemFailure(::GetLastError());
        break;
    case FILE_TYPE_CHAR: {
        DWORD consoleMode = 0;
        // This call succeeds only on a console; other character devices, such as NUL, go through.
        if (::GetConsoleMode(handle.Get(), &consoleMode))
            return Refused(WriteProblem::NotRegularFile);
        break;
    }
    default: // a pipe
        return Refused(WriteProblem::NotRegularFile);
    }
    const bool text = content == WrittenAs::Text;
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), text ? _O_TEXT : _O_BINARY);
    if (descriptor < 0)
        return SystemFailure(::GetLastError());
    // Before this line an early return closes the handle through its owner; keeping it there any
    // longer would close it twice.
    handle.Release(); // the descriptor owns it now
    OwnedFile file(::_fdopen(descriptor, text ? "w" : "wb"));
    // No stream took the descriptor over, so it is closed here, which closes the Win32 handle too.
    if (!file) {
        ::_close(descriptor);
        return SystemFailure(ERROR_NOT_ENOUGH_MEMORY);
    }
    return {std::move(file), WriteProblem::None, {}};
}

} // namespace platform::sys
