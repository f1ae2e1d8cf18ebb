#pragma once
// Numbers as the command line shows them: model codes, offsets, checksums.

#include <cstdint>
#include <cstdio>
#include <string>

namespace cli {

// "0x1C41" with at least `digits` upper-case hex digits.
inline std::string HexText(std::uint32_t value, int digits = 4)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

} // namespace cli
