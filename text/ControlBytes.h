#pragma once
// Text of the user's (a name, a setting) as a message shows it: control bytes
// written out, so that the message stays one line and nothing in it reaches
// the terminal as a command. Every other byte is kept (UTF-8 too).

#include <string>
#include <string_view>

namespace text {

// Hex: every control byte as \xHH. Named: line ends and tabs as \n, \r, \t.
enum class ControlNames { Hex, Named };

inline std::string ControlBytesWrittenOut(std::string_view text, ControlNames names)
{
    constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x20 && byte != 0x7F)
            shown += character;
        else if (names == ControlNames::Named && byte == '\n')
            shown += "\\n";
        else if (names == ControlNames::Named && byte == '\t')
            shown += "\\t";
        else if (names == ControlNames::Named && byte == '\r')
            shown += "\\r";
        else
            shown += std::string("\\x") + DIGITS[byte >> 4] + DIGITS[byte & 0x0F];
    }
    return shown;
}

} // namespace text
