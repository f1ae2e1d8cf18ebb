#pragma once
// Bytes as lower-case hex digits, two a byte, for test output and for the
// rig's answers that carry bytes on a text line.

#include <cstdint>
#include <span>
#include <string>

inline std::string HexText(std::span<const std::uint8_t> bytes)
{
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0F];
    }
    return text;
}
