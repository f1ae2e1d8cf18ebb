#pragma once
// The dialog's texts in the user's language: Chinese for the UI language of
// the People's Republic of China, English for every other.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint16_t UI_LANG_ZH_CN = 0x0804;

// Text numbers.
inline constexpr int TEXT_FILE_TYPE = 3;
inline constexpr int TEXT_WINDOW_TITLE = 6;

// Texts that are the same in every language.
inline constexpr std::string_view FILE_MISMATCH_MESSAGE = "文件不匹配";
inline constexpr std::string_view UPDATE_SUCCESS_MESSAGE = "Updated successful!";
inline constexpr std::string_view FIRMWARE_FILTER_SUFFIX = "(*.dat)";
inline constexpr std::string_view FIRMWARE_FILE_PATTERN = "*.dat";

inline constexpr std::string_view ENGLISH_INSTRUCTIONS =
    "1. While the controller is off, press and hold LB + RB and\r\n"
    "   connect the controller to the PC via a USB cable. The\r\n"
    "   first profile light will blink.\r\n"
    "\r\n"
    "2. Connect to PC via USB cable.\r\n"
    "\r\n"
    "3. Click USB Update button and select firmware file(.dat).";

// Text number `number` in the given language; empty when the string table
// has no entry for it.
std::string LoadUiText(int number, std::uint16_t languageId);
// The same in the user's current UI language, asked anew on every call.
std::string LoadUiText(int number);
