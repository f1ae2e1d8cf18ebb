/*
 * Checks how a locale name becomes a Windows language id and, on systems other than Windows, which
 * environment variable supplies the name. The first test runs a table through LanguageIdOfLocale;
 * the second changes the process's variables step by step and asks again after each change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/UiLanguage.h"

namespace {

using platform::sys::LanguageIdOfLocale;

TEST(UiLanguage, LocaleNamesGiveTheirLanguageIds)
{
    struct Case {
        const char* locale;
        std::uint16_t languageId;
    };
    // What follows the dot or the at sign does not matter. A bare "zh" gives the neutral 0x0004,
    // and "C", "POSIX" and unknown names fall back to 0x0409.
    const Case cases[] = {
        {"zh_CN.UTF-8", 0x0804}, {"zh_CN", 0x0804}, {"zh_CN.GB18030@euro", 0x0804},
        {"zh_TW.UTF-8", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG.UTF-8", 0x1004},
        {"zh_MO", 0x1404},       {"zh", 0x0004},    {"en_US.UTF-8", 0x0409},
        {"C", 0x0409},           {"POSIX", 0x0409}, {"xx_YY", 0x0409},
        {"zh_CN:en_US", 0x0804}, // a LANGUAGE list: its first entry counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageIdOfLocale(c.locale), c.languageId) << c.locale;
}

#ifndef _WIN32
// Windows asks the system, not the environment.
TEST(UiLanguage, TheFirstSetVariableDecides)
{
    // The process's own environment, restored at the end.
    struct Saved {
        const char* name;
        std::string value;
        // Tells an unset variable from an empty one, so that it can be removed again and not left
        // empty.
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? value : "", value != nullptr});
        ::unsetenv(name);
    }
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(platform::sys::GetUserDefaultUILanguage(), 0x0804);
    ::setenv("LC_MESSAGES", "en_GB.UTF-8", 1);
    // LC_MESSAGES wins although LANG is still set.
    EXPECT_EQ(platform::sys::GetUserDefaultUILanguage(), 0x0809);
    ::setenv("LANGUAGE", "", 1);
    EXPECT_EQ(platform::sys::GetUserDefaultUILanguage(), 0x0809) << "an empty variable does not count";
    for (const Saved& s : saved) {
        if (s.set)
            ::setenv(s.name, s.value.c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}
#endif

} // namespace
