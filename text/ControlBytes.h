#pragma once
// Text of the user's (a name, a setting) as a message shows it: control
// characters written out, so that the message stays one line and nothing in
// it reaches the terminal as a command. Those are the C0 bytes, DEL, and the
// C1 characters U+0080 to U+009F as UTF-8 writes them (0xC2 0x80 to 0xC2
// 0x9F): a terminal takes U+009B as the start of a command, as it does ESC [.
// Every other byte is kept (UTF-8 too).

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Hex: every control byte as \xHH (a C1 character as its two bytes). Named:
// line ends and tabs as \n, \r, \t.
enum class ControlNames { Hex, Named };

inline std::string ControlBytesWrittenOut(std::string_view text, ControlNames names)
{
    constexpr char DIGITS[] = "0123456789ABCDEF";
    const auto hex = [&](unsigned char byte) { return std::string("\\x") + DIGITS[byte >> 4] + DIGITS[byte & 0x0F]; };
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        const auto next = static_cast<unsigned char>(index + 1 < text.size() ? text[index + 1] : '\0');
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            shown += hex(byte) + hex(next);
            ++index;
        } else if (byte >= 0x20 && byte != 0x7F) {
            shown += text[index];
        } else if (names == ControlNames::Named && byte == '\n') {
            shown += "\\n";
        } else if (names == ControlNames::Named && byte == '\t') {
            shown += "\\t";
        } else if (names == ControlNames::Named && byte == '\r') {
            shown += "\\r";
        } else {
            shown += hex(byte);
        }
    }
    return shown;
}

} // namespace text
