#include "cli/GamepadsOutput.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "cli/Json.h"
#include "cli/OutputLines.h"
#include "cli/ProgressBar.h"
#include "cli/ProgressText.h"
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
            m_outputs.push_back(MakeUpdateOutput(style, false, out, err, path));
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

// One line per gamepad on a terminal, redrawn in place: the cursor goes back
// up to the first line and every line is written anew.
class Board {
public:
    Board(std::FILE* out, std::size_t rows) : m_out(out), m_rows(rows) {}

    void Set(std::size_t row, std::string text, bool now)
    {
        std::lock_guard lock(m_mutex);
        m_rows.at(row) = std::move(text);
        // Ten times a second at most, but a new step or an end at once.
        const auto time = std::chrono::steady_clock::now();
        if (!now && m_drawn && time - m_lastDraw < std::chrono::milliseconds(100))
            return;
        m_lastDraw = time;
        Draw();
    }

    void Finish()
    {
        std::lock_guard lock(m_mutex);
        Draw();
    }

    int Columns() const { return platform::sys::TerminalColumns(m_out); }

private:
    void Draw()
    {
        const auto width = static_cast<std::size_t>(std::max(Columns() - 1, 1));
        std::string frame = m_drawn ? "\x1b[" + std::to_string(m_rows.size()) + "A" : std::string();
        for (const std::string& row : m_rows)
            frame += "\r" + Fitted(row, width) + "\x1b[K\n";
        std::fputs(frame.c_str(), m_out);
        std::fflush(m_out);
        m_drawn = true;
    }

    // Cut to the width without splitting a UTF-8 character.
    static std::string Fitted(const std::string& text, std::size_t width)
    {
        if (text.size() <= width)
            return text;
        std::size_t end = width;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        return text.substr(0, end);
    }

    std::FILE* const m_out;
    std::mutex m_mutex;
    std::vector<std::string> m_rows;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_lastDraw{};
};

// One gamepad's line on the board: its path, then what it does, the same bar
// as a single gamepad's once erasing starts.
class BoardRow final : public UpdateOutput {
public:
    BoardRow(Board& board, std::size_t row, const std::string& path)
        : m_board(board), m_row(row), m_path(ShownText(path))
    {
        Say("Opening...");
    }

    void Notice(std::string_view, std::string_view text) override { Say(text); }
    void Error(ExitStatus, std::string_view message) override { Say(message); }
    void OnPlanned(const update::UpdatePlan& plan) override { m_progress.OnPlanned(plan); }

    void OnStep(update::UpdateStep step) override
    {
        m_progress.OnStep(step);
        if (m_progress.Planned())
            Draw(true);
        else
            Say(StepLine(step));
    }

    void OnErased(std::uint32_t done, std::uint32_t count) override
    {
        m_progress.OnErased(done, count);
        Draw(false);
    }

    void OnProgress(std::uint32_t position, std::uint32_t written, std::uint32_t total) override
    {
        m_progress.OnProgress(position, written, total);
        Draw(false);
    }

    void OnVerified(std::uint32_t regionOffset, std::uint32_t done, std::uint32_t count) override
    {
        m_progress.OnVerified(regionOffset, done, count);
        Draw(false);
    }

    void OnFinished(const update::UpdateReport& report) override { Say(MessageOf(report)); }

private:
    void Say(std::string_view text) { m_board.Set(m_row, m_path + ": " + ShownText(text), true); }

    // The path, then the bar in the room the path leaves; a new step at once.
    void Draw(bool now)
    {
        const int room = m_board.Columns() - static_cast<int>(m_path.size());
        m_board.Set(m_row, m_path + BarLine(BarLabel(m_progress), m_progress.Percent(), BarDetail(m_progress), room),
                    now);
    }

    Board& m_board;
    const std::size_t m_row;
    const std::string m_path;
    UpdateProgress m_progress;
};

class BoardOutputs final : public GamepadsOutput {
public:
    BoardOutputs(std::FILE* out, std::FILE* err, const std::vector<std::string>& paths)
        : m_out(out), m_err(err), m_board(out, paths.size())
    {
        for (std::size_t row = 0; row < paths.size(); ++row)
            m_rows.push_back(std::make_unique<BoardRow>(m_board, row, paths[row]));
    }

    UpdateOutput& Of(std::size_t index) override { return *m_rows.at(index); }

    void Summary(const std::vector<GamepadOutcome>& outcomes, ExitStatus) override
    {
        m_board.Finish();
        PrintSummary(m_out, outcomes);
        // The failures once more where errors go, for a log of them.
        for (const GamepadOutcome& outcome : outcomes)
            if (outcome.status != ExitStatus::Success)
                PrintLine(m_err, ErrorLine(outcome.path + ": " + outcome.message));
    }

private:
    std::FILE* const m_out;
    std::FILE* const m_err;
    Board m_board;
    std::vector<std::unique_ptr<BoardRow>> m_rows;
};

} // namespace

std::unique_ptr<GamepadsOutput> MakeGamepadsOutput(OutputStyle style, bool cursorMoves, std::FILE* out, std::FILE* err,
                                                   const std::vector<std::string>& paths)
{
    if (style == OutputStyle::Human && cursorMoves)
        return std::make_unique<BoardOutputs>(out, err, paths);
    return std::make_unique<LineOutputs>(style, out, err, paths);
}

} // namespace cli
