#pragma once
// The progress of an update as korvan-flash shows it: a bar redrawn in place
// on a terminal, elsewhere a plain line every tenth.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "cli/Screen.h"

namespace cli {

// The bar's line for a terminal `columns` wide, at most `columns` - 1
// characters: writing in the last column makes some terminals wrap. The bar
// shrinks to fit, whatever the detail says, so that bars drawn one under the
// other are as wide; when even a short bar does not fit, the detail goes,
// and then the bar.
std::string BarLine(std::string_view label, std::uint64_t percent, std::string_view detail, int columns);

class ProgressBar {
public:
    // `columns`: the terminal's width, asked at each draw.
    ProgressBar(std::FILE* out, Screen screen, std::function<int()> columns);

    // percent: 0 to 100; `last`: the bar is full and ends. `detail` (a rate,
    // a count) is asked for only when a bar is drawn. On a terminal every
    // call draws: how often is the caller's choice.
    void Show(std::string_view label, std::uint64_t percent, bool last, const std::function<std::string()>& detail);

    // Ends a bar drawn in place, so that other output starts on a new line.
    void End();

private:
    static constexpr std::uint64_t NONE = ~0ull;

    void Draw(const std::string& line);

    std::FILE* const m_out;
    const Screen m_screen;
    const std::function<int()> m_columns;
    bool m_drawn = false;
    std::size_t m_drawnLength = 0;
    std::uint64_t m_lastTenth = NONE;
};

} // namespace cli
