/*
 * Finds the user's language id: Windows is asked directly, elsewhere the first locale variable
 * that is set and not empty is looked up in a fixed table. That variable decides alone, so one
 * with an unknown name gives English even if a later one is known.
 */
#include "platform/sys/UiLanguage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform::sys {

namespace {

constexpr std::uint16_t ENGLISH_US = 0x0409;

struct LocaleLanguage {
    std::string_view locale; // language and territory, without encoding or modifier
    std::uint16_t languageId;
};

// Names are matched whole and in this case: "zh" stands for itself and does not catch other zh_
// names.
constexpr std::array LOCALE_LANGUAGES{
    LocaleLanguage{"zh_CN", 0x0804}, LocaleLanguage{"zh_TW", 0x0404}, LocaleLanguage{"zh_HK", 0x0C04},
    LocaleLanguage{"zh_SG", 0x1004}, LocaleLanguage{"zh_MO", 0x1404}, LocaleLanguage{"zh", 0x0004},
    LocaleLanguage{"en_US", 0x0409}, LocaleLanguage{"en_GB", 0x0809}, LocaleLanguage{"de_DE", 0x0407},
    LocaleLanguage{"fr_FR", 0x040C}, LocaleLanguage{"ja_JP", 0x0411}, LocaleLanguage{"ko_KR", 0x0412},
};

} // namespace

std::uint16_t LanguageIdOfLocale(std::string_view locale)
{
    // Cuts encoding, modifier and the rest of a LANGUAGE list: "de_DE.UTF-8", "de_DE@euro" and
    // "de_DE:fr" all become "de_DE", hence 0x0407.
    locale = locale.substr(0, locale.find_first_of(".@:"));
    const auto entry = std::find_if(LOCALE_LANGUAGES.begin(), LOCALE_LANGUAGES.end(),
                                    [locale](const LocaleLanguage& l) { return l.locale == locale; });
    return entry == LOCALE_LANGUAGES.end() ? ENGLISH_US : entry->languageId;
}

std::uint16_t GetUserDefaultUILanguage()
{
#ifdef _WIN32
    // The leading :: picks the system's function; without it this one would call itself.
    return ::GetUserDefaultUILanguage();
#else
    // The order in which the C library picks the messages' language.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return LanguageIdOfLocale(value);
    }
    return ENGLISH_US;
#endif
}

} // namespace platform::sys
