/*
 * Builds the list of UTF-8 arguments without the program's name, from the UTF-16 command line on
 * Windows and from argv elsewhere.
 */
#include "platform/sys/Utf8Arguments.h"

#ifdef _WIN32
#include <memory>

#include <windows.h>

#include <shellapi.h>

#include "platform/sys/win32/WideText.h"
#endif

namespace platform::sys {

#ifdef _WIN32

std::vector<std::string> Utf8Arguments(int, char**)
{
    int count = 0;
    struct LocalFreeDeleter {
        void operator()(LPWSTR* arguments) const { ::LocalFree(arguments); }
    };
    const std::unique_ptr<LPWSTR, LocalFreeDeleter> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    // If the split failed, `wide` is null and the list stays empty.
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(win32::Utf8FromWide(wide.get()[i]));
    return arguments;
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    // With argc 0 there is no name to skip, and the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

#endif

} // namespace platform::sys
