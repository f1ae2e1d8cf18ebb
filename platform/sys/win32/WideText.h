#pragma once
// UTF-8, the program's text, to and from UTF-16, the text of the Windows API.
// Ill-formed input becomes U+FFFD rather than failing.

#include <string>
#include <string_view>

namespace platform::sys::win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

} // namespace platform::sys::win32
