#pragma once
// Whole lines to a stream. One call writes one line, so the lines of
// gamepads updated on several threads never run into each other.

#include <cstdio>
#include <string>
#include <string_view>

#include "text/ControlBytes.h"

namespace cli {

// `text` with its control characters written out (\n, \t, \r, \xHH): a
// file or device name given on the command line may hold any byte, and one
// of those would split a line or reach the terminal as a command.
inline std::string ShownText(std::string_view text)
{
    return text::ControlBytesWrittenOut(text, text::ControlNames::Named);
}

// One line, its control characters written out (JSON lines have none).
inline void PrintLine(std::FILE* stream, std::string_view text)
{
    const std::string shown = ShownText(text);
    std::fprintf(stream, "%s\n", shown.c_str());
    std::fflush(stream);
}

// An error as korvan-flash says it on standard error.
inline std::string ErrorLine(std::string_view message)
{
    return "korvan-flash: " + std::string(message);
}

} // namespace cli
