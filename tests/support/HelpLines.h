#pragma once
// Reading a help text line by line: a range counts only on the line of what
// it bounds, and only whole ("1 to 16" is not "1 to 16M").

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

// The first row of `help` that starts with `start` after its indentation,
// its wrapped continuation lines (indented deeper) joined to it by spaces;
// empty when there is none.
inline std::string HelpLineOf(const std::string& help, std::string_view start)
{
    std::istringstream lines(help);
    std::string row;
    std::size_t rowIndent = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t text = line.find_first_not_of(' ');
        if (!row.empty()) {
            if (text == std::string::npos || text <= rowIndent)
                break;
            row += " " + line.substr(text);
        } else if (text != std::string::npos && std::string_view(line).substr(text).starts_with(start)) {
            row = line;
            rowIndent = text;
        }
    }
    return row;
}

// Whether `line` holds `range` with no letter or digit right after it.
inline bool ShowsWholeRange(const std::string& line, std::string_view range)
{
    for (std::size_t at = line.find(range); at != std::string::npos; at = line.find(range, at + 1)) {
        const std::size_t end = at + range.size();
        if (end == line.size() || !std::isalnum(static_cast<unsigned char>(line[end])))
            return true;
    }
    return false;
}
