/*
 * Converts text between UTF-8 and UTF-16 with two API calls each way: the first measures, the
 * second fills a string of that size.
 */
#include "platform/sys/win32/WideText.h"

#include <climits>

#include <windows.h>

namespace platform::sys::win32 {

std::wstring WideFromUtf8(std::string_view utf8)
{
    // The API takes int lengths and rejects 0, so empty or longer input gives an empty string.
    if (utf8.empty() || utf8.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(utf8.size());
    // An explicit length means no terminator is counted.
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide)
{
    if (wide.empty() || wide.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(wide.size());
    const int count = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

} // namespace platform::sys::win32
