#include "cli/GamepadsOutput.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "cli/BoardLines.h"
#include "cli/Json.h"
#include "cli/OutputLines.h"
#include "cli/ProgressText.h"
#include "cli/Redrawer.h"
#include "cli/StatesToDraw.h"
#include "cli/UpdateMessages.h"
#include "cli/UpdateProgress.h"
#include "platform/sys/Terminal.h"

namespace cli {

namespace {

std::size_t UpdatedCount(const std::vector<GamepadOutcome>& outcomes)
{
    return static_cast<std::size_t>(std::count_if(outcomes.begin(), outcomes.end(), [](const GamepadOutcome& o) {
        return o.status == ExitStatus::Success;
    }));
}

std::string CountLine(const std::vector<GamepadOutcome>& outcomes)
{
    return std::to_string(UpdatedCount(outcomes)) + " of " + std::to_string(outcomes.size()) + " gamepads updated.";
}

// A summary line per gamepad, then the count.
void PrintSummary(std::FILE* out, const std::vector<GamepadOutcome>& outcomes)
{
    for (const GamepadOutcome& outcome : outcomes)
        PrintLine(out, outcome.path + ": " + outcome.message);
    PrintLine(out, CountLine(outcomes));
}

// Plain lines or JSON events, each naming its gamepad.
class LineOutputs final : public GamepadsOutput {
public:
    LineOutputs(OutputStyle style, std::FILE* out, std::FILE* err, const std::vector<std::string>& paths)
        : m_style(style), m_out(out)
    {
        for (const std::string& path : paths)
            m_outputs.push_back(MakeUpdateOutput(style, Screen::Lines, out, err, path));
    }

    UpdateOutput& Of(std::size_t index) override { return *m_outputs.at(index); }

    void Summary(const std::vector<GamepadOutcome>& outcomes, ExitStatus status) override
    {
        if (m_style == OutputStyle::Human)
            PrintSummary(m_out, outcomes);
        if (m_style != OutputStyle::Json)
            return;
        JsonObject object = JsonEvent("summary");
        object["gamepads"] = outcomes.size();
        object["updated"] = UpdatedCount(outcomes);
        object["exitStatus"] = ExitCode(status);
        object["message"] = CountLine(outcomes);
        PrintLine(m_out, JsonLine(object));
    }

private:
    const OutputStyle m_style;
    std::FILE* const m_out;
    std::vector<std::unique_ptr<UpdateOutput>> m_outputs;
};

// What a row of the board shows: a line of words, or the bar once erasing
// starts.
using RowShown = std::variant<std::string, UpdateProgress>;

// One line per gamepad on a terminal (BoardLines.h), redrawn in place by a
// thread of its own: the cursor goes back up to the first line and every
// line is written anew.
class Board {
public:
    Board(std::FILE* out, const std::vector<std::string>& paths)
        : m_out(out), m_paths(paths), m_recorded(paths.size()), m_shown(paths.size())
    {
    }

    // On a gamepad's thread. `now`: a new step or words, drawn at once.
    void Set(std::size_t row, const RowShown& shown, bool now)
    {
        m_recorded.at(row).Record(shown, now);
        if (now)
            m_redrawer.Urgent();
        else
            m_redrawer.Changed();
    }

    // Returns once every row's last state is drawn.
    void Finish() { m_redrawer.Settle(); }

private:
    // On the drawing thread: a frame for each state a row must show, the
    // other rows as they were.
    void Draw()
    {
        std::vector<std::vector<RowShown>> taken;
        std::size_t frames = 0;
        for (StatesToDraw<RowShown>& row : m_recorded) {
            taken.push_back(row.Take());
            frames = std::max(frames, taken.back().size());
        }
        for (std::size_t frame = 0; frame < frames; ++frame) {
            for (std::size_t row = 0; row < taken.size(); ++row)
                if (frame < taken[row].size())
                    m_shown[row] = taken[row][frame];
            DrawFrame();
        }
    }

    void DrawFrame()
    {
        std::vector<BoardRowText> rows;
        for (const RowShown& shown : m_shown)
            rows.push_back(RowText(shown));
        std::string frame = m_drawn ? "\x1b[" + std::to_string(m_shown.size()) + "A" : std::string();
        for (const std::string& line : BoardLines(m_paths, rows, platform::sys::TerminalColumns(m_out)))
            frame += "\r" + line + "\x1b[K\n";
        std::fputs(frame.c_str(), m_out);
        std::fflush(m_out);
        m_drawn = true;
    }

    // The bar's texts as they read now: its detail holds a rate and a time left.
    static BoardRowText RowText(const RowShown& shown)
    {
        if (const auto* words = std::get_if<std::string>(&shown))
            return *words;
        const auto& progress = std::get<UpdateProgress>(shown);
        return BoardBar{std::string(BarLabel(progress)), progress.Percent(), BarDetail(progress)};
    }

    std::FILE* const m_out;
    const std::vector<std::string> m_paths;
    std::vector<StatesToDraw<RowShown>> m_recorded;
    std::vector<RowShown> m_shown; // the drawing thread's alone
    bool m_drawn = false;
    Redrawer m_redrawer{[this] { Draw(); }}; // last: its thread uses the members above
};

// One gamepad's row on the board: what it does, the same bar as a single
// gamepad's once erasing starts, and at last how its update ended.
class BoardRow final : public UpdateOutput {
public:
    BoardRow(Board& board, std::size_t row) : m_board(board), m_row(row) { Say("Opening..."); }

    void Notice(std::string_view, std::string_view text) override { Say(text); }
    void Error(ExitStatus, std::string_view message) override { Say(message); }
    void OnPlanned(const update::UpdatePlan& plan) override { m_progress.OnPlanned(plan); }

    void OnStep(update::UpdateStep step) override
    {
        m_progress.OnStep(step);
        if (m_progress.Planned())
            m_board.Set(m_row, m_progress, true);
        else
            Say(StepLine(step));
    }

    void OnErased(std::uint32_t done, std::uint32_t count) override
    {
        m_progress.OnErased(done, count);
        m_board.Set(m_row, m_progress, false);
    }

    void OnProgress(std::uint32_t position, std::uint32_t written, std::uint32_t total) override
    {
        m_progress.OnProgress(position, written, total);
        m_board.Set(m_row, m_progress, false);
    }

    void OnVerified(std::uint32_t regionOffset, std::uint32_t done, std::uint32_t count) override
    {
        m_progress.OnVerified(regionOffset, done, count);
        m_board.Set(m_row, m_progress, false);
    }

    void OnFinished(const update::UpdateReport& report) override { Say(MessageOf(report)); }

private:
    void Say(std::string_view text) { m_board.Set(m_row, std::string(text), true); }

    Board& m_board;
    const std::size_t m_row;
    UpdateProgress m_progress;
};

// Each gamepad's outcome stays in its row; the summary adds the count, and
// the failures where errors go, unless that is the screen whose rows showed
// them whole: what to do next must not be lost past the terminal's edge.
class BoardOutputs final : public GamepadsOutput {
public:
    BoardOutputs(std::FILE* out, std::FILE* err, const std::vector<std::string>& paths)
        : m_out(out), m_err(err), m_board(out, paths)
    {
        for (std::size_t row = 0; row < paths.size(); ++row)
            m_rows.push_back(std::make_unique<BoardRow>(m_board, row));
    }

    UpdateOutput& Of(std::size_t index) override { return *m_rows.at(index); }

    void Summary(const std::vector<GamepadOutcome>& outcomes, ExitStatus) override
    {
        m_board.Finish();
        PrintLine(m_out, CountLine(outcomes));
        const bool sameScreen = platform::sys::IsTerminal(m_err);
        std::vector<std::string> paths;
        std::vector<BoardRowText> rows;
        for (const GamepadOutcome& outcome : outcomes) {
            paths.push_back(outcome.path);
            rows.emplace_back(outcome.message);
        }
        const std::vector<bool> cut = RowsCutShort(paths, rows, platform::sys::TerminalColumns(m_out));
        for (std::size_t index = 0; index < outcomes.size(); ++index)
            if (outcomes[index].status != ExitStatus::Success && (!sameScreen || cut[index]))
                PrintLine(m_err, ErrorLine(outcomes[index].path + ": " + outcomes[index].message));
    }

private:
    std::FILE* const m_out;
    std::FILE* const m_err;
    Board m_board;
    std::vector<std::unique_ptr<BoardRow>> m_rows;
};

} // namespace

std::unique_ptr<GamepadsOutput> MakeGamepadsOutput(OutputStyle style, Screen screen, std::FILE* out, std::FILE* err,
                                                   const std::vector<std::string>& paths)
{
    if (style == OutputStyle::Human && screen == Screen::CursorMoves)
        return std::make_unique<BoardOutputs>(out, err, paths);
    return std::make_unique<LineOutputs>(style, out, err, paths);
}

} // namespace cli
