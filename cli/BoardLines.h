#pragma once
// The lines of the board korvan-flash draws while it updates several
// gamepads on a terminal, for given states of its rows: what the board
// thread writes between its cursor moves.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cli {

// A row's bar: the step, the percentage of its gamepad's update, and the
// step's count or rate and the time left.
struct BoardBar {
    std::string label;
    std::uint64_t percent = 0;
    std::string detail;
};

// What a row shows: a line of words, or the bar once erasing starts.
using BoardRowText = std::variant<std::string, BoardBar>;

// One line per gamepad for a terminal `columns` wide: its path in a column as
// wide as the longest, so that the bars beside them line up, then its words
// or its bar; each line at most `columns` - 1 characters wide.
std::vector<std::string> BoardLines(const std::vector<std::string>& paths, const std::vector<BoardRowText>& rows,
                                    int columns);

// Which of those lines the width cuts short: words wider than their row.
std::vector<bool> RowsCutShort(const std::vector<std::string>& paths, const std::vector<BoardRowText>& rows,
                               int columns);

} // namespace cli
