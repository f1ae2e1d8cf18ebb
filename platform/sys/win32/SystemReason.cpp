/*
 * Turns a Win32 error code into a UTF-8 phrase that fits inside a longer message.
 */
#include "platform/sys/win32/SystemReason.h"

#include <array>
#include <cwctype>
#include <string_view>

#include "platform/sys/win32/WideText.h"

namespace platform::sys::win32 {

std::string SystemReason(DWORD error)
{
    std::array<wchar_t, 512> text{};
    // No arguments are passed, so inserts such as %1 must stay unexpanded. On failure length is 0,
    // which leads to the numbered fallback below.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                          text.data(), static_cast<DWORD>(text.size()), nullptr);
    std::wstring_view reason(text.data(), length);
    while (!reason.empty() && (std::iswspace(reason.back()) || reason.back() == L'.'))
        reason.remove_suffix(1);
    if (reason.empty())
        return "system error " + std::to_string(error);
    return Utf8FromWide(reason);
}

} // namespace platform::sys::win32
