#include "cli/ProgressBar.h"

#include <algorithm>
#include <utility>

namespace cli {

namespace {

constexpr std::size_t LONGEST_BAR = 30;
constexpr std::size_t SHORTEST_BAR = 10;

} // namespace

std::string BarLine(std::string_view label, std::uint64_t percent, std::string_view detail, int columns)
{
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    char head[32];
    std::snprintf(head, sizeof head, "  %-9.*s [", static_cast<int>(std::min<std::size_t>(label.size(), 16)),
                  label.data());
    char tail[16];
    std::snprintf(tail, sizeof tail, "] %3u%%", static_cast<unsigned>(percent));
    const std::string_view headText(head), tailText(tail);
    const auto barRoom = [&](std::size_t after) {
        const std::size_t fixed = headText.size() + tailText.size() + after;
        return room > fixed ? room - fixed : 0;
    };

    std::string suffix;
    if (!detail.empty() && barRoom(2 + detail.size()) >= SHORTEST_BAR)
        suffix = "  " + std::string(detail);
    if (barRoom(suffix.size()) < SHORTEST_BAR)
        return (std::string(label) + " " + std::to_string(percent) + "%").substr(0, room);

    const std::size_t width = std::min(LONGEST_BAR, barRoom(suffix.size()));
    const std::size_t filled = std::min<std::size_t>(width, percent * width / 100);
    return std::string(headText) + std::string(filled, '#') + std::string(width - filled, '.') + std::string(tailText) +
           suffix;
}

ProgressBar::ProgressBar(std::FILE* out, bool terminal, std::function<int()> columns)
    : m_out(out), m_terminal(terminal), m_columns(std::move(columns))
{
}

void ProgressBar::Show(std::string_view label, std::uint64_t percent, bool last,
                       const std::function<std::string()>& detail)
{
    if (!m_terminal) {
        if (percent / 10 != m_lastTenth || last) {
            m_lastTenth = percent / 10;
            std::fprintf(m_out, "%.*s %u%%\n", static_cast<int>(label.size()), label.data(),
                         static_cast<unsigned>(percent));
            std::fflush(m_out);
        }
        if (last)
            m_lastTenth = NONE;
        return;
    }
    // Redrawn when the percentage or the label moves, else ten times a second at most.
    const auto now = Clock::now();
    if (percent == m_lastPercent && label == m_lastLabel && now - m_lastDraw < std::chrono::milliseconds(100) && !last)
        return;
    m_lastPercent = percent;
    m_lastLabel = label;
    m_lastDraw = now;
    const std::string line = BarLine(label, percent, detail(), m_columns());
    std::fprintf(m_out, "\r%s\x1b[K", line.c_str());
    std::fflush(m_out);
    m_drawn = true;
    if (last)
        End();
}

void ProgressBar::End()
{
    if (!m_drawn)
        return;
    std::fputs("\n", m_out);
    std::fflush(m_out);
    m_drawn = false;
    m_lastPercent = NONE;
}

} // namespace cli
