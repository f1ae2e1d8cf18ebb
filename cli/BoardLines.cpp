#include "cli/BoardLines.h"

#include <algorithm>
#include <string_view>

#include "cli/OutputLines.h"
#include "cli/ProgressBar.h"

namespace cli {

namespace {

// Columns a line takes: one per UTF-8 character.
std::size_t ColumnsOf(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Cut to the width without splitting a UTF-8 character.
std::string Fitted(const std::string& text, std::size_t width)
{
    std::size_t end = 0;
    for (std::size_t columns = 0; end < text.size(); ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && ++columns > width)
            break;
    return text.substr(0, end);
}

} // namespace

namespace {

// The board's lines before they are fitted to the width: a row of words may
// be wider.
std::vector<std::string> WholeLines(const std::vector<std::string>& paths, const std::vector<BoardRowText>& rows,
                                    int columns)
{
    std::vector<std::string> shownPaths;
    std::size_t pathColumns = 0;
    for (const std::string& path : paths) {
        shownPaths.push_back(ShownText(path));
        pathColumns = std::max(pathColumns, ColumnsOf(shownPaths.back()));
    }
    // The bar in the room the path column and a space leave: the same for every row.
    const int barColumns = columns - static_cast<int>(pathColumns + 1);
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < rows.size() && row < shownPaths.size(); ++row) {
        const std::string& path = shownPaths[row];
        std::string line = path + std::string(pathColumns - ColumnsOf(path) + 1, ' ');
        if (const auto* words = std::get_if<std::string>(&rows[row]))
            line += ShownText(*words);
        else if (const auto* bar = std::get_if<BoardBar>(&rows[row]))
            line += BarLine(bar->label, bar->percent, bar->detail, barColumns);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::size_t LineWidth(int columns)
{
    return static_cast<std::size_t>(std::max(columns - 1, 1));
}

} // namespace

std::vector<std::string> BoardLines(const std::vector<std::string>& paths, const std::vector<BoardRowText>& rows,
                                    int columns)
{
    std::vector<std::string> lines = WholeLines(paths, rows, columns);
    for (std::string& line : lines)
        line = Fitted(line, LineWidth(columns));
    return lines;
}

std::vector<bool> RowsCutShort(const std::vector<std::string>& paths, const std::vector<BoardRowText>& rows,
                               int columns)
{
    std::vector<bool> cut;
    for (const std::string& line : WholeLines(paths, rows, columns))
        cut.push_back(ColumnsOf(line) > LineWidth(columns));
    return cut;
}

} // namespace cli
