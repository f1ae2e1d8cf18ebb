#pragma once
// A program's output as its lines, without their line ends.

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
