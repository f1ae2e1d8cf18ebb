#pragma once
// The progress of an update as korvan-flash shows it: a bar redrawn in place
// on a terminal, elsewhere a plain line every tenth.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace cli {

// The bar's line for a terminal `columns` wide, at most `columns` - 1
// characters: writing in the last column makes some terminals wrap. The bar
// shrinks to fit; when even a short bar does not fit, the detail goes, and
// then the bar.
std::string BarLine(std::string_view label, std::uint64_t percent, std::string_view detail, int columns);

class ProgressBar {
public:
    // `terminal`: `out` is a terminal, whose width `columns` tells.
    ProgressBar(std::FILE* out, bool terminal, std::function<int()> columns);

    // percent: 0 to 100; `last`: the bar is full and ends. `detail` (a rate,
    // a count) is asked for only when a bar is drawn. A new label is drawn
    // at once.
    void Show(std::string_view label, std::uint64_t percent, bool last, const std::function<std::string()>& detail);

    // Ends a bar drawn in place, so that other output starts on a new line.
    void End();

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::uint64_t NONE = ~0ull;

    std::FILE* const m_out;
    const bool m_terminal;
    const std::function<int()> m_columns;
    bool m_drawn = false;
    std::uint64_t m_lastPercent = NONE;
    std::uint64_t m_lastTenth = NONE;
    std::string m_lastLabel;
    Clock::time_point m_lastDraw{};
};

} // namespace cli
