#pragma once
// Rows of a help text: "  NAME  TEXT", the texts in one column and wrapped
// at word boundaries so that no line is wider than a terminal's 80 columns.
// A name too wide for the column gets a line of its own.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

inline constexpr std::size_t HELP_WIDTH = 80;

inline std::string HelpRow(std::string_view name, std::string_view help, std::size_t column)
{
    std::string row = "  " + std::string(name);
    if (row.size() + 2 > column)
        row += "\n" + std::string(column, ' ');
    else
        row += std::string(column - row.size(), ' ');
    std::size_t lineStart = row.size() - column; // where the current line begins
    std::size_t at = 0;
    bool firstWord = true;
    while (at < help.size()) {
        const std::size_t end = std::min(help.find(' ', at), help.size());
        const std::string_view word = help.substr(at, end - at);
        if (!firstWord && row.size() - lineStart + 1 + word.size() > HELP_WIDTH) {
            row += "\n" + std::string(column, ' ');
            lineStart = row.size() - column;
        } else if (!firstWord) {
            row += ' ';
        }
        row += word;
        firstWord = false;
        at = end + 1;
    }
    return row + "\n";
}

} // namespace text
