#pragma once
// The progress bars korvan-flash drew on a terminal, read back from what it
// wrote: "  Verifying [#####.....]  87%  3/62 regions" as its label and
// percentage.

#include <regex>
#include <string>
#include <vector>

struct DrawnBar {
    std::string label;
    unsigned percent = 0;
    friend bool operator==(const DrawnBar&, const DrawnBar&) = default;
};

// Every bar in the order drawn.
inline std::vector<DrawnBar> DrawnBars(const std::string& text)
{
    static const std::regex bar(R"(([A-Za-z]+) +\[[#.]+\] +([0-9]+)%)");
    std::vector<DrawnBar> bars;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), bar); it != std::sregex_iterator(); ++it)
        bars.push_back({(*it)[1], static_cast<unsigned>(std::stoul((*it)[2]))});
    return bars;
}
