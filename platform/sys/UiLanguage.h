#pragma once
// The user's default UI language as a Windows language id (0x0804 Chinese
// (PRC), 0x0409 English (US), ...).

#include <cstdint>
#include <string_view>

namespace platform::sys {

// Asked anew on every call.
std::uint16_t GetUserDefaultUILanguage();

// The language id of a POSIX locale name such as "zh_CN.UTF-8" or "en_US";
// 0x0409 for "C", "POSIX" and names it does not know.
std::uint16_t LanguageIdOfLocale(std::string_view locale);

} // namespace platform::sys
