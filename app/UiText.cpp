/*
 * Picks a base by language and adds the text number, so both languages must number their texts
 * alike.
 */
#include "app/UiText.h"

#include "platform/sys/UiLanguage.h"
#include "res/StringTable.h"

std::string LoadUiText(int number, std::uint16_t languageId)
{
    const int id = (languageId == UI_LANG_ZH_CN ? res::CHINESE_TEXT_BASE : res::ENGLISH_TEXT_BASE) + number;
    return std::string(res::LoadStringResource(id).value_or(""));
}

std::string LoadUiText(int number)
{
    return LoadUiText(number, platform::sys::GetUserDefaultUILanguage());
}
