#pragma once
// Whole lines to a stream. One call writes one line, so the lines of
// gamepads updated on several threads never run into each other.

#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

inline void PrintLine(std::FILE* stream, std::string_view text)
{
    std::fprintf(stream, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stream);
}

// An error as korvan-flash says it on standard error.
inline std::string ErrorLine(std::string_view message)
{
    return "korvan-flash: " + std::string(message);
}

} // namespace cli
