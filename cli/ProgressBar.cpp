/*
 * Shows a percentage either as a bar rewritten on one terminal line or as plain lines added at
 * each new tenth. Show chooses by the screen: for a bar, BarLine fits the text to the current
 * width and Draw writes it over the one before. The drawn flag and length record what stands on
 * the terminal, for End to leave the line and for Draw to cover leftovers. Nothing here is locked,
 * so calls on one bar must not overlap.
 */
#include "cli/ProgressBar.h"

#include <algorithm>
#include <utility>

namespace cli {

namespace {

constexpr std::size_t LONGEST_BAR = 30;
constexpr std::size_t SHORTEST_BAR = 10;
// Room kept for the detail, "123.4 KiB/s  0:09 left" and a little more, and
// the two spaces before it.
constexpr std::size_t DETAIL_ROOM = 2 + 24;

} // namespace

std::string BarLine(std::string_view label, std::uint64_t percent, std::string_view detail, int columns)
{
    // A width of 1, 0 or below gives no room, and the line comes out empty.
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    char head[32];
    // The label is cut to 16 characters so that the head fits its buffer, and padded to 9 so that
    // bars with shorter labels start in the same column. The precision also matters because a
    // string_view need not end in a null.
    std::snprintf(head, sizeof head, "  %-9.*s [", static_cast<int>(std::min<std::size_t>(label.size(), 16)),
                  label.data());
    char tail[16];
    std::snprintf(tail, sizeof tail, "] %3u%%", static_cast<unsigned>(percent));
    const std::string_view headText(head), tailText(tail);
    const std::size_t fixed = headText.size() + tailText.size();

    // With a 9-character label the head takes 13 characters and the tail 6, so a bar with its
    // detail needs 19 + 10 + 26 = 55, or 56 columns. Without the detail 30 columns are enough.
    const bool withDetail = room >= fixed + SHORTEST_BAR + DETAIL_ROOM;
    if (!withDetail && room < fixed + SHORTEST_BAR)
        return (std::string(label) + " " + std::to_string(percent) + "%").substr(0, room);

    // The tests above keep this subtraction from wrapping. At 60 columns the room is 59 and the
    // bar 59 - 19 - 26 = 14 wide, so 50% fills 7.
    const std::size_t width = std::min(LONGEST_BAR, room - fixed - (withDetail ? DETAIL_ROOM : 0));
    // The cap keeps a percent above 100 from making width - filled wrap round.
    const std::size_t filled = std::min<std::size_t>(width, percent * width / 100);
    std::string line =
        std::string(headText) + std::string(filled, '#') + std::string(width - filled, '.') + std::string(tailText);
    if (withDetail && !detail.empty())
        line += "  " + std::string(detail);
    return line.substr(0, room);
}

ProgressBar::ProgressBar(std::FILE* out, Screen screen, std::function<int()> columns)
    : m_out(out), m_screen(screen), m_columns(std::move(columns))
{
}

void ProgressBar::Show(std::string_view label, std::uint64_t percent, bool last,
                       const std::function<std::string()>& detail)
{
    if (!Redraws(m_screen)) {
        // NONE equals no tenth, so the first call prints. After 37 a call with 39 is silent and
        // one with 40 prints; the last call prints even within the same tenth.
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
    Draw(BarLine(label, percent, detail(), m_columns()));
    if (last)
        End();
}

void ProgressBar::End()
{
    // Makes a second call, or one with no bar drawn, harmless: no stray empty line appears.
    if (!m_drawn)
        return;
    std::fputs("\n", m_out);
    std::fflush(m_out);
    m_drawn = false;
    m_drawnLength = 0;
}

void ProgressBar::Draw(const std::string& line)
{
    if (m_screen == Screen::CursorMoves) {
        std::fprintf(m_out, "\r%s\x1b[K", line.c_str());
    } else {
        // Spaces cover what a longer line drawn before left behind.
        const std::size_t cover = m_drawnLength > line.size() ? m_drawnLength - line.size() : 0;
        std::fprintf(m_out, "\r%s%s", line.c_str(), std::string(cover, ' ').c_str());
    }
    std::fflush(m_out);
    m_drawn = true;
    m_drawnLength = line.size();
}

} // namespace cli
